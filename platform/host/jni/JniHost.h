// The host through a Java VM: static methods looked up and called with JNIEnv, every Java
// exception cleared, every local reference and string buffer released before returning.
#pragma once

#include "host/Host.h"

#include <jni.h>

namespace host {

class JniHost : public Host {
public:
    // `vm` stays the caller's. The calling thread is attached when it is not yet.
    explicit JniHost(JavaVM* vm);
    ~JniHost() override;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    // Resolve classes through this java.lang.ClassLoader (the app's) instead of FindClass, which
    // on a thread attached from native code only sees the system classes. A global reference is kept.
    void setClassLoader(jobject loader);

    std::optional<HostValue> callStatic(const MethodKey& method, const std::vector<HostValue>& args) override;

    // The environment of the calling thread, attaching it when needed; null when that fails.
    JNIEnv* env();

private:
    // A local reference to the class, or null (no exception left pending).
    jclass findClass(JNIEnv* env, const std::string& classPath);

    JavaVM* vm_;
    jobject classLoader_ = nullptr; // global reference
    jmethodID loadClass_ = nullptr;
};

// True (and clears it) when a Java exception is pending.
bool clearPendingException(JNIEnv* env);

} // namespace host
