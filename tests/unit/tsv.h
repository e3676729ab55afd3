// Test tables kept as TSV files beside the tests, with bytes escaped as
// \\, \r, \n, \t and \xHH so that every byte value fits in a cell.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace testdata {

// The bytes an escaped cell stands for; throws on a malformed escape.
std::string Unescape(const std::string& Cell);

// Rows of the table under the tests' data folder, each by column name.
std::vector<std::map<std::string, std::string>> ReadTable(const std::string& FileName);

}  // namespace testdata
