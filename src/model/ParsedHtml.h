// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A page's text parsed by gumbo, with the care its control characters and nesting depth need,
// and the few helpers that walk and read the tree.
#pragma once

#include "HtmlTree.h"
#include "MapPage.h"

#include <QByteArray>
#include <QString>

#include <gumbo.h>

#include <optional>
#include <string_view>
#include <vector>

class MapReadControl;

// Gumbo's tree, together with the UTF-8 text it points into; or why there is none.
class ParsedHtml
{
public:
    ParsedHtml(const QString &text, MapReadControl *control);

    // Whether there is a tree to read; else failure() says why not.
    bool parsed() const { return m_failure.error.isEmpty() && !m_failure.cancelled; }
    const MapPageReading &failure() const { return m_failure; }

    const GumboNode *root() const { return m_tree->output()->document; }
    // The text gumbo parsed, which the tree's original texts point into.
    std::string_view source() const
    {
        return std::string_view(m_utf8.constData(), std::size_t(m_utf8.size()));
    }

    // A piece of the parsed text or of the tree's strings, as the page had it.
    QString text(std::string_view utf8) const;

    QString attributeText(const GumboNode *element, const char *name) const;

    // Where each element's start tag stands in the page, in one pass over the text whatever
    // their order; nothing for an element the parser made up.
    std::vector<PlaceInPage> placesOf(const std::vector<const GumboNode *> &elements) const;

private:
    static MapPageReading failure(const char *message);
    static QString disguised(const QString &text);
    static void unmask(QString &text);

    QByteArray m_utf8;
    bool m_disguised = false;
    std::optional<HtmlTree> m_tree;
    MapPageReading m_failure;
};

inline std::optional<std::string_view> attribute(const GumboNode *element, const char *name)
{
    const GumboAttribute *found = gumbo_get_attribute(&element->v.element.attributes, name);
    if (!found)
        return std::nullopt;
    return std::string_view(found->value);
}

inline bool isHtmlElement(const GumboNode *node, GumboTag tag)
{
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag &&
           node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

// Calls visit(node) for every element below start in document order. A template's contents
// are skipped: browsers keep them out of the document, so their maps apply to nothing. The walk
// keeps its own stack, as pages can nest elements deeper than a call stack goes.
template <typename Visit> void forEachElement(const GumboNode *start, Visit visit)
{
    std::vector<const GumboNode *> pending;
    const auto pushChildren = [&](const GumboNode *node) {
        const GumboVector &children = node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children
                                                                        : node->v.element.children;
        for (unsigned int i = children.length; i > 0; --i)
            pending.push_back(static_cast<const GumboNode *>(children.data[i - 1]));
    };
    pushChildren(start);
    while (!pending.empty()) {
        const GumboNode *node = pending.back();
        pending.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT)
            continue;
        visit(node);
        pushChildren(node);
    }
}
