#pragma once
#include <string>
#include <string_view>

namespace app_lib::export_zip {

// The MIME type stored for an asset: trimmed, lower-cased, font aliases unified and generic types
// replaced by the font type that the file's first four bytes name.
std::string normalize_mime(const std::string* mime, std::string_view head);

}  // namespace app_lib::export_zip
