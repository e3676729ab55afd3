// Reading the TSV test tables.
#include "tsv.h"

#include <fstream>
#include <stdexcept>

namespace testdata {

namespace {

// Accepts either case of digit and throws on any other character.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::runtime_error(std::string("bad hex digit '") + c + "'");
}

// Always yields at least one cell: an empty line gives one empty cell, and a trailing tab gives a
// trailing empty cell.
std::vector<std::string> SplitTabs(const std::string& Line)
{
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = Line.find('\t', start);
        // When no tab is left, npos is passed as the length, which takes the rest of the line.
        cells.push_back(Line.substr(start, tab == std::string::npos ? tab : tab - start));
        if (tab == std::string::npos) return cells;
        start = tab + 1;
    }
}

}  // namespace

std::string Unescape(const std::string& Cell)
{
    std::string bytes;
    for (std::size_t i = 0; i < Cell.size(); ++i) {
        if (Cell[i] != '\\') {
            bytes += Cell[i];
            continue;
        }
        // A backslash as the cell's last character has nothing to escape and is rejected.
        if (++i == Cell.size()) throw std::runtime_error("escape at the end of: " + Cell);
        switch (Cell[i]) {
            case '\\':
                bytes += '\\';
                break;
            case 'r':
                bytes += '\r';
                break;
            case 'n':
                bytes += '\n';
                break;
            case 't':
                bytes += '\t';
                break;
            case 'x':
                // Two hex digits must follow the x, so a cell ending in "\x4" throws. A digit that
                // is not hex throws from HexValue.
                if (i + 2 >= Cell.size()) throw std::runtime_error("short \\x escape in: " + Cell);
                // High digit times 16 plus low digit; for example, "\x7f" gives 7×16+15 = 127.
                bytes += static_cast<char>(HexValue(Cell[i + 1]) * 16 + HexValue(Cell[i + 2]));
                i += 2;
                break;
            default:
                throw std::runtime_error("unknown escape in: " + Cell);
        }
    }
    return bytes;
}

std::vector<std::map<std::string, std::string>> ReadTable(const std::string& FileName)
{
    const std::string path = std::string(DIVIROZOVO_TEST_DATA) + "/" + FileName;
    // Binary mode keeps \r bytes. getline splits only at \n, so a CRLF file leaves a \r at the end
    // of each line's last cell.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open test table " + path);
    std::string line;
    // The first line gives the column names; a file with no lines at all is rejected.
    if (!std::getline(in, line)) throw std::runtime_error("empty test table " + path);
    const std::vector<std::string> names = SplitTabs(line);
    std::vector<std::map<std::string, std::string>> rows;
    while (std::getline(in, line)) {
        // Empty lines produce no row.
        if (line.empty()) continue;
        const std::vector<std::string> cells = SplitTabs(line);
        if (cells.size() != names.size())
            throw std::runtime_error("wrong number of cells in " + path + ": " + line);
        std::map<std::string, std::string> row;
        // Cells are stored still escaped; callers pass them through Unescape. If a column name
        // repeats, the later cell wins.
        for (std::size_t i = 0; i < names.size(); ++i) row[names[i]] = cells[i];
        rows.push_back(row);
    }
    return rows;
}

}  // namespace testdata
