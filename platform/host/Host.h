// Calls into static methods of the app's host side, named by class path, method name and JNI
// signature. Backends: the desktop host (C++ methods) and the Java VM through JNI.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace host {

// What crosses the boundary: nothing (void), a Java boolean or a Java string.
using HostValue = std::variant<std::monostate, bool, std::string>;

struct MethodKey {
    std::string classPath; // slashes between package parts: "com/vorrel/game/AppActivity"
    std::string name;
    std::string signature; // JNI form: "(Ljava/lang/String;)V"
    // Spelled out: the browser build's C++ library cannot default a comparison over std::string.
    bool operator<(const MethodKey& o) const {
        return std::tie(classPath, name, signature) < std::tie(o.classPath, o.name, o.signature);
    }
    bool operator==(const MethodKey& o) const {
        return classPath == o.classPath && name == o.name && signature == o.signature;
    }
};

class Host {
public:
    virtual ~Host() = default;
    // Calls the public static method with `args`. nullopt when the class or the method cannot be
    // found, or the arguments do not fit the signature: then nothing was called and no Java
    // exception is left pending.
    virtual std::optional<HostValue> callStatic(const MethodKey& method,
                                                const std::vector<HostValue>& args) = 0;
};

// Installing the host is the front end's job, before the game starts: the desktop program installs
// the desktop host (host/DesktopHost.h), a browser or a phone build its own. The game only calls.

// The host in use; while none is installed, one that answers no call (every method is missing).
Host& current();
// Null until something is installed.
Host* installed();
// Replaces the host in use (null removes it).
void install(std::unique_ptr<Host> host);

} // namespace host
