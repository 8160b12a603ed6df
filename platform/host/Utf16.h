// Our text is UTF-8; Java's is UTF-16. Exact conversions both ways, so that characters outside the
// basic plane and embedded NULs cross the Java bridge as they are (JNI's own "UTF" calls speak
// modified UTF-8, which is neither).
#pragma once

#include <string>
#include <string_view>

namespace host {

// Each ill-formed part of `text` (a stray byte, a sequence cut short, an overlong form, a
// surrogate) becomes one U+FFFD, as the Unicode standard recommends.
std::u16string utf16FromUtf8(std::string_view text);
// A surrogate without its partner becomes U+FFFD.
std::string utf8FromUtf16(std::u16string_view text);

} // namespace host
