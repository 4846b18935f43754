"""The whole road by keyboard alone: a picture opened through Alt+F, a region marked with the
crosshair, its settings, Get HTML, Map Properties and Save Map, with no pointer event on the
way. What reaches the clipboard and the saved page is read back."""

import os
import re
import tempfile

from desktop import wait_until

MAIN_TITLE = "Velmora by Tarquen"
SETTINGS_TITLE = "Map region settings"
PROMPT_TITLE = "Image map name"
HTML_TITLE = "Image map HTML code"
PROPERTIES_TITLE = "Map Properties"
SAVE_TITLE = "Save Map As"


class KeyboardRoad:
    # The crosshair starts at the picture's centre, (110, 75) on the suite's 220 x 150 picture;
    # Shift and an arrow move it by 10.
    FIRST = (110, 75)
    MOVES = ("shift+Right",) * 3 + ("shift+Down",) * 2
    SECOND = (140, 95)
    LINK = "kitchen.htm"
    NAME = "floorplan"
    ALT = "Plan of the ground floor"
    TITLE = "Our ground floor"

    def __init__(self, desktop, picture_path, report, start):
        """`start(env)` starts the program with no file and gives its Program."""
        self.desktop = desktop
        self.picture_path = picture_path
        self.folder = os.path.dirname(picture_path)
        self.report = report
        self.start = start
        home = tempfile.mkdtemp(prefix="xdg-keys-", dir=self.folder)
        # Folders of its own: no recovery copy or recent map of another pass shows up here.
        self.env = {
            "XDG_DATA_HOME": os.path.join(home, "data"),
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
        }

    def fail(self, message):
        self.report.fail("by keyboard alone", message)

    def run(self):
        # The crosshair would start where the pointer last was over the picture: out of the way
        # before the program starts, the pointer is not moved again.
        self.desktop.move_to(0, 0)
        program = self.start(self.env)
        try:
            self.road(program)
        finally:
            program.close()

    def dialog(self, program, title):
        window = program.wait_window(title)
        program.focus(window)
        return window

    def road(self, program):
        keys = self.desktop.keys
        program.focus(program.main_window)

        # File > Load by its access keys; the open dialog takes the path typed.
        keys("alt+f")
        keys("l")
        self.dialog(program, "Open")
        self.desktop.type_text(self.picture_path)
        keys("Return")
        program.wait_gone("Open")
        program.focus(program.main_window)

        # Comandi-Tools > New Region, then the crosshair: Space places each corner.
        keys("alt+t")
        keys("n")
        keys("space", *self.MOVES, "space")
        self.dialog(program, SETTINGS_TITLE)
        # The URL box opens with the focus; Tab, Tab reaches OK!, which Space presses.
        keys("ctrl+a")
        self.desktop.type_text(self.LINK)
        keys("Tab", "Tab", "space")
        program.wait_gone(SETTINGS_TITLE)

        # Get HTML: the proposed name, then Tab to the window's button, which copies the code.
        keys("alt+t")
        keys("g")
        self.dialog(program, PROMPT_TITLE)
        keys("Return")
        self.dialog(program, HTML_TITLE)
        before = self.desktop.clipboard()
        keys("Tab", "space")
        code = wait_until("the HTML code on the clipboard",
                          lambda: (lambda text: text if "</MAP>" in text and text != before
                                   else None)(self.desktop.clipboard()))
        program.wait_gone(HTML_TITLE)
        coords = [numbers(c) for c in re.findall(r'COORDS="([^"]*)"', code)]
        if coords != [list(self.FIRST + self.SECOND)]:
            self.fail(f"Get HTML should give one area at {self.FIRST}-{self.SECOND}; it gave "
                      f"{code!r}")

        # Edit > Map Properties: name, alt text and title, Tab between them, Enter for OK.
        program.focus(program.main_window)
        keys("alt+e")
        keys("i")
        self.dialog(program, PROPERTIES_TITLE)
        keys("ctrl+a")
        self.desktop.type_text(self.NAME)
        keys("Tab", "ctrl+a")
        self.desktop.type_text(self.ALT)
        keys("Tab", "ctrl+a")
        self.desktop.type_text(self.TITLE)
        keys("Return")
        program.wait_gone(PROPERTIES_TITLE)

        # File > Save Map: a map with a name is not asked for one again.
        page = os.path.join(self.folder, "keyboard.html")
        program.focus(program.main_window)
        keys("alt+f")
        keys("s")
        self.dialog(program, SAVE_TITLE)
        keys("ctrl+a")
        self.desktop.type_text(page)
        keys("Return")
        program.wait_gone(SAVE_TITLE)
        wanted = f"{MAIN_TITLE} - {os.path.basename(page)}"
        try:
            wait_until(f"the caption {wanted!r}", lambda: program.window(wanted), timeout=5)
        except TimeoutError:
            self.fail(f"after Save Map the caption is "
                      f"{self.desktop.title(program.main_window)!r}, expected {wanted!r}")
            return
        self.check_notice(program, "Map saved")
        self.check_page(page)

    def check_notice(self, program, text):
        """The answer to the action reaches a screen reader as a notification, while it shows."""
        a11y = program.a11y

        def notice():
            return next((a for a in a11y.walk(program.frame)
                         if a.name == text and a11y.showing(a)), None)
        try:
            found = wait_until(f"the notice {text!r} on the accessibility bus", notice, timeout=2)
        except TimeoutError:
            self.fail(f"no notice {text!r} reached the accessibility bus after Save Map")
            return
        if found.getRoleName() != "notification":
            self.fail(f"the notice {text!r} is read as a {found.getRoleName()}, not a notification")

    def check_page(self, page):
        try:
            with open(page, encoding="utf-8") as file:
                text = file.read()
        except OSError as error:
            self.fail(f"Save Map wrote no page: {error}")
            return
        wanted = {
            "the title": f"<title>{self.TITLE}</title>",
            "the picture's alt text": f'alt="{self.ALT}"',
            "the map's name": f'<map name="{self.NAME}">',
            "the link": f'href="{self.LINK}"',
        }
        for what, piece in wanted.items():
            if piece not in text:
                self.fail(f"the saved page should hold {what}, {piece!r}: {text!r}")
        coords = [numbers(c) for c in re.findall(r'coords="([^"]*)"', text)]
        if coords != [list(self.FIRST + self.SECOND)]:
            self.fail(f"the saved page should hold one area at {self.FIRST}-{self.SECOND}; it "
                      f"holds {coords}")


def numbers(text):
    return [int(n) for n in re.findall(r"-?\d+", text)]
