// Java strings made from and read into our UTF-8 text through UTF-16 (NewString, GetStringChars),
// never through JNI's modified UTF-8.
#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

namespace host {

// A new local reference, or null (an exception may then be pending).
jstring newJavaString(JNIEnv* env, std::string_view text);
// The text of `s`; nullopt when its characters cannot be had (an exception may then be pending).
std::optional<std::string> javaStringText(JNIEnv* env, jstring s);

} // namespace host
