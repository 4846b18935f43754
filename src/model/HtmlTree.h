// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string_view>

class MapReadControl;
struct GumboInternalOutput;

// How deep the elements of an HTML text nest in the tree a browser builds from it, estimated in
// one pass over its tags: start tags less their end tags, leaving out void elements, elements
// whose end tag may be left out (p, li, td, ...), comments and the text of script, style and the
// like. An end tag closes back to its start tag, as the parser would. Counting stops once past
// `limit`, so that the estimate costs little more than a glance at an absurd page.
int estimatedNesting(std::string_view html, int limit);

// Gumbo's tree of a UTF-8 text, parsed with its memory kept apart so that the parse can be given
// up half way and the tree freed without walking it: gumbo frees a tree by recursion, one call
// per level, which a deep page would take past the end of a thread's stack.
class HtmlTree
{
public:
    enum class Outcome {
        Parsed,
        // The control was cancelled during the parse.
        Cancelled,
        // The system had no memory left for the tree.
        OutOfMemory,
    };

    // control may be null: the parse then runs to its end.
    HtmlTree(std::string_view utf8, MapReadControl *control);
    HtmlTree(HtmlTree &&) noexcept;
    HtmlTree &operator=(HtmlTree &&) noexcept;
    ~HtmlTree();

    Outcome outcome() const;
    // The parse's output; null unless the outcome is Parsed.
    const GumboInternalOutput *output() const;

    // The parse's memory, with what its allocator needs.
    struct Arena;

private:
    std::unique_ptr<Arena> m_arena;
};
