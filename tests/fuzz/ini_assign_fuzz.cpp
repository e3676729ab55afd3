// A key set in any bytes (IniAssignment, applied). What a write may do, exactly: the output is the
// input with the key's line changed (same text up to its '=', same line
// break), or with "Key=Value" CR LF inserted at a line start that only blank
// lines separate from the next header or the end, or with "[Section]" CR LF
// "Key=Value" CR LF appended (after a CR LF when the last line had no break).
// Nothing else differs, a value read back is the value written, and writing it
// again changes nothing. A UTF-16LE file is held to the same rule in its
// characters, and keeps its BOM and a last odd byte.
#include <cstdlib>
#include <string>

#include "core/ini_codec.h"
#include "fuzz_input.h"
#include "ini_assign.h"
#include "ini_edit_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const fuzzinput::Access a = fuzzinput::Split(Data, Size);
    const std::string after = initest::IniAssign(a.Bytes, a.Section, a.Key, a.Value);
    if (!inicheck::CheckWrite(a.Bytes, after, a.Section, a.Key, a.Value).empty()) std::abort();
    if (inicheck::ReadsBackAsIs(a.Value) &&
        initest::IniAssign(after, a.Section, a.Key, a.Value) != after)
        std::abort();
    return 0;
}
