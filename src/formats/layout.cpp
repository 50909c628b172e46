/*
 * Parses LAY text line by line into a document: each line is trimmed and stripped of its comment,
 * may carry a {platform} tag, and is then either a section header or a key=value entry. The Parser
 * keeps the document between calls, so every entry joins the section opened most recently, or the
 * top-level list before any section. Malformed lines never stop parsing; each becomes a warning
 * carrying its 1-based line number.
 */
#include "core/ascii.hpp"
#include "formats/layout.hpp"

#include <algorithm>

#include "core/format.hpp"

namespace vd26::formats {

namespace {

// A ';' outside double quotes starts a comment. There is no escape, so an
// unbalanced quote turns every later ';' on the line into text.
std::string_view stripComment(std::string_view line)
{
    // Example: a="x;y" ;note becomes a="x;y" with a trailing space that the caller's trim removes.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ';' && !quoted)
            return line.substr(0, i);
    }
    return line;
}

std::string_view unquote(std::string_view v)
{
    // Only a pair at both ends is removed: "abc keeps its quote.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        return v.substr(1, v.size() - 2);
    return v;
}

class Parser {
public:
    LayoutDocument doc;

    void line(std::string_view raw, int number)
    {
        std::string_view text = detail::trim(raw);
        if (number == 1 && !text.empty() && text.front() == ';') {
            doc.header = std::string(detail::trim(text.substr(1)));
            return;
        }
        text = detail::trim(stripComment(text));
        if (text.empty())
            return;

        std::string platform;
        if (text.front() == '{') {
            const size_t close = text.find('}');
            if (close == std::string_view::npos) {
                doc.warnings.push_back(vd26::format("line {}: unterminated platform prefix", number));
                return;
            }
            platform = asciiUppered(detail::trim(text.substr(1, close - 1)));
            text = detail::trim(text.substr(close + 1));
            // A tag alone on a line carries nothing.
            if (text.empty())
                return;
        }

        if (text.front() == '[') {
            const size_t close = text.find(']');
            if (close == std::string_view::npos) {
                doc.warnings.push_back(vd26::format("line {}: unterminated section header", number));
                return;
            }
            // Anything after the first ']' on a header line is ignored, and a repeated name opens
            // a second section.
            doc.sections.push_back({std::string(detail::trim(text.substr(1, close - 1))),
                                    std::move(platform), number, {}});
            return;
        }

        // Only the first '=' splits, so a=b=c gives key a and value b=c; a line without '=' or
        // with nothing before it gets an empty key and a warning.
        const size_t eq = text.find('=');
        const std::string_view key = eq == std::string_view::npos ? std::string_view{}
                                                                   : detail::trim(text.substr(0, eq));
        if (key.empty()) {
            doc.warnings.push_back(vd26::format("line {}: no key=value: {}", number, text.substr(0, 40)));
            return;
        }
        LayoutEntry entry{std::string(key), std::string(unquote(detail::trim(text.substr(eq + 1)))),
                          std::move(platform), number};
        auto& target = doc.sections.empty() ? doc.entries : doc.sections.back().entries;
        target.push_back(std::move(entry));
    }
};

} // namespace

namespace detail {

std::string_view trim(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    size_t b = 0, e = s.size();
    while (b < e && blank(s[b]))
        ++b;
    while (e > b && blank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

} // namespace detail

bool iequals(std::string_view a, std::string_view b)
{
    return asciiEqualNoCase(a, b);
}

LayoutDocument LayoutDocument::parse(std::string_view text)
{
    Parser p;
    int number = 1;
    size_t start = 0;
    for (;;) {
        // A final newline yields one more, empty line that is skipped; the CR of CRLF endings
        // stays on each line until trim removes it.
        const size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            p.line(text.substr(start), number);
            break;
        }
        p.line(text.substr(start, lf - start), number);
        start = lf + 1;
        ++number;
    }
    return std::move(p.doc);
}

LayoutDocument LayoutDocument::parse(std::span<const unsigned char> data)
{
    size_t n = data.size();
    // Only trailing NULs go; a NUL inside the text stays part of its line.
    while (n > 0 && data[n - 1] == 0)
        --n;
    return parse(std::string_view(reinterpret_cast<const char*>(data.data()), n));
}

const LayoutSection* LayoutDocument::section(std::string_view name) const
{
    // Later sections with a matching name are never returned here.
    for (const auto& s : sections)
        if (iequals(s.name, name))
            return &s;
    return nullptr;
}

} // namespace vd26::formats
