# SPDX-FileCopyrightText: 2026 Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader gets from the program, read over AT-SPI.

Import only once the desktop's session bus is in the environment: pyatspi connects on import."""

import pyatspi
from gi.repository import Atspi

# Roles that only group other controls: a screen reader names what they hold, not them.
CONTAINER_ROLES = {
    pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL, pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_POPUP_MENU,
    pyatspi.ROLE_SEPARATOR, pyatspi.ROLE_SCROLL_PANE, pyatspi.ROLE_LAYERED_PANE,
    pyatspi.ROLE_SPLIT_PANE,
}
NO_ROLE = {pyatspi.ROLE_INVALID, pyatspi.ROLE_UNKNOWN}
EDITABLE_TEXT_ROLES = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT}


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            # Names, states and children change while the suite watches; without a cache each
            # question goes to the program itself.
            app.set_cache_mask(Atspi.Cache.NONE)
            return app
    return None


def window(app, title):
    for child in app:
        if child is not None and child.name == title:
            return child
    return None


def walk(accessible):
    yield accessible
    for child in accessible:
        if child is not None:
            yield from walk(child)


def extents(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.x, box.y, box.width, box.height)


def text_of(accessible):
    """The text an accessible exposes through the Text interface, or None without one."""
    try:
        text = accessible.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def spoken(accessible):
    """What a screen reader can say for a control: its name and its text, when it has them."""
    return {value for value in (accessible.name, text_of(accessible)) if value}


def labels(window_accessible):
    return [a for a in walk(window_accessible)
            if a.getRole() == pyatspi.ROLE_LABEL and showing(a)]


def describe(accessible):
    return f"{accessible.getRoleName()} '{accessible.name}'"


def control_problems(window_accessible, expected_texts=()):
    """Every control shown in a window has a role and a name, and every editable text exposes
    its text; expected_texts must each be the whole text of one of the window's texts."""
    problems = []
    exposed_texts = []
    for accessible in walk(window_accessible):
        role = accessible.getRole()
        if not showing(accessible) and role != pyatspi.ROLE_MENU_ITEM:
            continue
        if role in NO_ROLE:
            problems.append(f"a control without a role at {extents(accessible)}")
            continue
        if role in CONTAINER_ROLES:
            continue
        if not accessible.name.strip():
            problems.append(f"{accessible.getRoleName()} without a name at {extents(accessible)}")
        text = text_of(accessible)
        if role in EDITABLE_TEXT_ROLES and text is None:
            problems.append(f"{describe(accessible)} does not expose its text")
        if text is not None:
            exposed_texts.append(text)
    for wanted in expected_texts:
        if wanted not in exposed_texts:
            problems.append(f"no text exposes {wanted!r}; texts exposed: {exposed_texts!r}")
    return problems


def button(window_accessible):
    return next((a for a in walk(window_accessible) if a.getRole() == pyatspi.ROLE_PUSH_BUTTON),
                None)
