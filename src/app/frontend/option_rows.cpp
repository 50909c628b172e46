/*
 * Turns a "ROWS" value into option rows. Each comma piece is read as a number or skipped, and the
 * surviving numbers are walked as a row count followed by per-row headers and choice lists.
 * parseOptionTab takes ROWS from list object lst1..lst4 of the built options layout and clears the
 * volume row's choices.
 */
#include "app/frontend/option_rows.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "formats/layout.hpp"
#include "formats/screen_layout.hpp"

namespace vd26::app {

namespace {

// One comma piece: nullopt when it is to be skipped.
std::optional<int> readPiece(std::string_view piece)
{
    size_t i = 0;
    // Only leading spaces and tabs are skipped; trailing whitespace leaves i short of the end and
    // rejects the piece.
    while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t'))
        ++i;
    if (i == piece.size())
        return std::nullopt;
    const bool negative = piece[i] == '-';
    if (negative)
        ++i;
    const size_t digits = i;
    int64_t value = 0;
    bool overflow = false;
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
        if (!overflow)
            value = value * 10 + (piece[i] - '0');
        // Past 2^31 nothing fits either sign; keep the digits going to check the rest.
        overflow = overflow || value > int64_t{1} << 31;
    }
    // Rejects a piece with no digits, such as "-" or "x", and one with anything after them, such
    // as "12 ".
    if (i == digits || i != piece.size())
        return std::nullopt;
    if (negative)
        value = -value;
    // "-2147483648" stays under the overflow mark and fits once negated, so it is kept.
    // "2147483648" is above int32 max and reads 0.
    if (overflow || value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int>(value);
}

} // namespace

std::vector<OptRow> parseRowsList(std::string_view rows)
{
    std::vector<int> numbers;
    size_t start = 0;
    // The <= visits the empty piece after a trailing comma, and an empty string once; both are
    // skipped by readPiece.
    while (start <= rows.size()) {
        size_t comma = rows.find(',', start);
        if (comma == std::string_view::npos)
            comma = rows.size();
        if (const std::optional<int> n = readPiece(rows.substr(start, comma - start)))
            numbers.push_back(*n);
        start = comma + 1;
    }
    std::vector<OptRow> out;
    if (numbers.size() < 4)
        return out;
    const int64_t count = numbers[0];
    size_t at = 1;
    // "2,10,0,1,5,11,0,0" gives row 10 with choices {5} and row 11 with none. A negative count
    // reads no rows. An incomplete header ends the list, and choices stop at the end of the
    // numbers.
    for (int64_t r = 0; r < count; ++r) {
        if (numbers.size() - at < 3)
            break;
        OptRow row;
        row.textId = numbers[at];
        row.second = numbers[at + 1];
        const int64_t choices = numbers[at + 2];
        at += 3;
        for (int64_t c = 0; c < choices && at < numbers.size(); ++c)
            row.choices.push_back(numbers[at++]);
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<OptRow> parseOptionTab(std::string_view layoutText, int tab)
{
    if (tab < 0 || tab > 3)
        return {};
    const formats::LayoutDocument doc = formats::LayoutDocument::parse(layoutText);
    const formats::ScreenLayout layout = formats::ScreenLayout::build("FEFLOW15", doc, nullptr, nullptr, "PC");
    const formats::LayoutObject* list = layout.object("lst" + std::to_string(tab + 1));
    const std::string* rows = list ? list->prop("ROWS") : nullptr;
    if (!rows)
        return {};
    std::vector<OptRow> out = parseRowsList(*rows);
    for (OptRow& row : out)
        if (row.textId == kVolumeRowText)
            row.choices.clear();
    return out;
}

} // namespace vd26::app
