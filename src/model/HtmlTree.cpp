// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "HtmlTree.h"

#include "AsciiText.h"
#include "MapReadControl.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace std::string_view_literals;

template <std::size_t N>
bool isOneOf(std::string_view name, const std::array<std::string_view, N> &names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements that never hold others.
constexpr std::array voidElements = {
    "area"sv,  "base"sv, "basefont"sv, "bgsound"sv, "br"sv,    "col"sv,     "embed"sv,
    "frame"sv, "hr"sv,   "image"sv,    "img"sv,     "input"sv, "isindex"sv, "keygen"sv,
    "link"sv,  "meta"sv, "param"sv,    "source"sv,  "track"sv, "wbr"sv,
};
// Elements whose end tag HTML lets a page leave out: the next one of their kind closes them, so
// that a page full of unclosed ones is not deep. Not in SVG or MathML, where they are elements
// like any other.
constexpr std::array optionalEndElements = {
    "html"sv,  "head"sv,   "body"sv,     "p"sv,        "li"sv,      "dt"sv,
    "dd"sv,    "option"sv, "optgroup"sv, "colgroup"sv, "caption"sv, "thead"sv,
    "tbody"sv, "tfoot"sv,  "tr"sv,       "td"sv,       "th"sv,
};
// Elements whose content is text up to their end tag, whatever it looks like.
constexpr std::array rawTextElements = {
    "script"sv, "style"sv, "textarea"sv, "title"sv, "xmp"sv, "iframe"sv, "noembed"sv, "noframes"sv,
};

// The position just past the '>' that ends a tag whose name ends at `at`, or npos; whether it
// ends in "/>".
std::size_t tagEnd(std::string_view html, std::size_t at, bool &selfClosing)
{
    selfClosing = false;
    while (at < html.size()) {
        const char c = html[at];
        if (c == '>')
            return at + 1;
        if (c == '/') {
            selfClosing = at + 1 < html.size() && html[at + 1] == '>';
            ++at;
            continue;
        }
        selfClosing = false;
        if (c != '=') {
            ++at;
            continue;
        }
        // An attribute value: a quoted one may hold '>' and '/'.
        ++at;
        while (at < html.size() && isAsciiWhitespace(html[at]))
            ++at;
        if (at < html.size() && (html[at] == '"' || html[at] == '\'')) {
            const std::size_t close = html.find(html[at], at + 1);
            if (close == std::string_view::npos)
                return close;
            at = close + 1;
        } else {
            while (at < html.size() && !isAsciiWhitespace(html[at]) && html[at] != '>')
                ++at;
        }
    }
    return std::string_view::npos;
}

// Where the end tag of a raw text element starts, or npos.
std::size_t rawTextEnd(std::string_view html, std::size_t from, std::string_view name)
{
    while ((from = html.find("</"sv, from)) != std::string_view::npos) {
        from += 2;
        if (html.size() - from < name.size())
            return std::string_view::npos;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = asciiLower(html[from + i]) == name[i];
        if (same)
            return from - 2;
    }
    return std::string_view::npos;
}

} // namespace

int estimatedNesting(std::string_view html, int limit)
{
    // Names as small numbers, with how many of each are open, so that an end tag finds out at
    // once whether its element is open at all.
    std::unordered_map<std::string, int> ids;
    std::vector<int> openOfKind;
    std::vector<int> open;
    const auto idOf = [&](const std::string &name) {
        const auto [found, added] = ids.try_emplace(name, int(openOfKind.size()));
        if (added)
            openOfKind.push_back(0);
        return found->second;
    };
    const int svg = idOf("svg");
    const int math = idOf("math");

    std::size_t deepest = 0;
    std::string name;
    std::size_t at = 0;
    while ((at = html.find('<', at)) != std::string_view::npos && ++at < html.size()) {
        if (html.substr(at, 3) == "!--"sv) {
            // From the '!', so that "<!-->" and "<!--->" end where they start, as in a browser.
            at = html.find("-->"sv, at + 1);
            if (at == std::string_view::npos)
                break;
            at += 3;
            continue;
        }
        const bool endTag = html[at] == '/';
        const std::size_t nameStart = endTag ? at + 1 : at;
        if (nameStart >= html.size() || !isAsciiLetter(html[nameStart])) {
            // A doctype, a "<!" or "<?" comment, a "</" junk: text up to the next '>', or text.
            if (html[at] == '!' || html[at] == '?' || endTag)
                at = html.find('>', at);
            if (at == std::string_view::npos)
                break;
            continue;
        }
        std::size_t nameEnd = nameStart;
        name.clear();
        while (nameEnd < html.size() && !isAsciiWhitespace(html[nameEnd]) && html[nameEnd] != '/' &&
               html[nameEnd] != '>') {
            name += asciiLower(html[nameEnd]);
            ++nameEnd;
        }
        bool selfClosing = false;
        at = tagEnd(html, nameEnd, selfClosing);
        if (at == std::string_view::npos)
            break;

        const bool foreign = openOfKind[std::size_t(svg)] + openOfKind[std::size_t(math)] > 0;
        if (endTag) {
            const auto found = ids.find(name);
            if (found == ids.end() || openOfKind[std::size_t(found->second)] == 0)
                continue;
            int closed = -1;
            while (closed != found->second) {
                closed = open.back();
                open.pop_back();
                --openOfKind[std::size_t(closed)];
            }
            continue;
        }
        if (selfClosing && (foreign || name == "svg"sv || name == "math"sv))
            continue;
        if (!foreign) {
            if (isOneOf(name, voidElements) || isOneOf(name, optionalEndElements))
                continue;
            if (name == "plaintext"sv)
                break;
            if (isOneOf(name, rawTextElements)) {
                at = rawTextEnd(html, at, name);
                if (at == std::string_view::npos)
                    break;
                continue;
            }
        }
        const int id = idOf(name);
        open.push_back(id);
        ++openOfKind[std::size_t(id)];
        deepest = std::max(deepest, open.size());
        if (deepest > std::size_t(limit))
            break;
    }
    return int(deepest);
}

namespace {

// Every block the parser asks for carries one of these in front, so that all of them can be freed
// without the parser's help: after a parse given up half way, or for a tree too deep for
// gumbo_destroy_output.
struct alignas(std::max_align_t) Block
{
    Block *previous;
    Block *next;
};

} // namespace

struct HtmlTree::Arena
{
    Arena() = default;
    Arena(const Arena &) = delete;
    Arena &operator=(const Arena &) = delete;
    ~Arena() { freeAll(); }

    void freeAll()
    {
        while (blocks.next != &blocks) {
            Block *block = blocks.next;
            blocks.next = block->next;
            std::free(block);
        }
        blocks.previous = &blocks;
        output = nullptr;
    }

    // The ring of blocks, with this as its head.
    Block blocks{&blocks, &blocks};
    MapReadControl *control = nullptr;
    std::jmp_buf giveUp{};
    Outcome outcome = Outcome::Parsed;
    GumboOutput *output = nullptr;
};

namespace {

// The parser's allocator and deallocator. The allocator leaves the parse by longjmp when the
// read is cancelled or memory runs out: it is called from gumbo's C code alone, so that no frame
// with a destructor lies between it and the setjmp.
void *allocate(void *userdata, std::size_t size)
{
    auto *arena = static_cast<HtmlTree::Arena *>(userdata);
    if (arena->control) {
        if (arena->control->isCancelled()) {
            arena->outcome = HtmlTree::Outcome::Cancelled;
            std::longjmp(arena->giveUp, 1);
        }
        arena->control->addStep();
    }
    auto *block = static_cast<Block *>(std::malloc(sizeof(Block) + size));
    if (!block) {
        arena->outcome = HtmlTree::Outcome::OutOfMemory;
        std::longjmp(arena->giveUp, 1);
    }
    block->previous = arena->blocks.previous;
    block->next = &arena->blocks;
    block->previous->next = block;
    arena->blocks.previous = block;
    return block + 1;
}

void deallocate(void *, void *pointer)
{
    if (!pointer)
        return;
    Block *block = static_cast<Block *>(pointer) - 1;
    block->previous->next = block->next;
    block->next->previous = block->previous;
    std::free(block);
}

// Holds nothing that needs destroying, as the allocator may longjmp back here.
void parseInto(HtmlTree::Arena &arena, const GumboOptions &options, const char *text,
               std::size_t length)
{
    if (setjmp(arena.giveUp) != 0)
        return;
    arena.output = gumbo_parse_with_options(&options, text, length);
}

} // namespace

HtmlTree::HtmlTree(std::string_view utf8, MapReadControl *control)
    : m_arena(std::make_unique<Arena>())
{
    m_arena->control = control;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = allocate;
    options.deallocator = deallocate;
    options.userdata = m_arena.get();
    // The parse errors are not reported; recording them would only cost memory.
    options.max_errors = 0;
    parseInto(*m_arena, options, utf8.data(), utf8.size());
    // What a parse given up had built is of no use: its memory goes back at once.
    if (m_arena->outcome != Outcome::Parsed)
        m_arena->freeAll();
}

HtmlTree::HtmlTree(HtmlTree &&) noexcept = default;
HtmlTree &HtmlTree::operator=(HtmlTree &&) noexcept = default;
HtmlTree::~HtmlTree() = default;

HtmlTree::Outcome HtmlTree::outcome() const
{
    return m_arena->outcome;
}

const GumboOutput *HtmlTree::output() const
{
    return m_arena->output;
}
