// Intrusive reference counting: objects carry their own count; RefPtr holds one reference, WeakPtr
// none (it reads null once the object is gone).
#pragma once

#include <cassert>
#include <cstddef>
#include <utility>

namespace engine {

class RefCounted;

// What a WeakPtr points at: the object while it lives, null after. Shared by every WeakPtr to the
// object and by the object itself, which holds one share while it lives.
struct WeakLink {
    RefCounted* object;
    int shares;
};

// A new object starts owned: its count is 1, the creator's reference, which the first RefPtr takes
// over with adopt() (or make<T>()). Destroying it any other way than through its last reference
// is a fault, caught by the destructor in debug builds.
class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    void ref() const {
        assert(count_ > 0 && "ref of an object that is being destroyed");
        ++count_;
    }
    void unref() const {
        assert(count_ > 0 && "unref of an object with no references");
        if (--count_ > 0) return;
        // Weak references read null before the destructors run.
        releaseWeakLink();
        delete this;
    }
    int refCount() const { return count_; }

    // The object's weak link, made on first use (WeakPtr only).
    WeakLink* weakLink() const {
        if (!weak_) weak_ = new WeakLink{const_cast<RefCounted*>(this), 1};
        return weak_;
    }

protected:
    virtual ~RefCounted() {
        assert(count_ == 0 && "a reference-counted object destroyed while references remain");
        releaseWeakLink();
    }

private:
    void releaseWeakLink() const {
        if (!weak_) return;
        weak_->object = nullptr;
        if (--weak_->shares == 0) delete weak_;
        weak_ = nullptr;
    }

    mutable int count_ = 1;
    mutable WeakLink* weak_ = nullptr;
};

// Owning pointer. Constructing one from a raw pointer adds a reference, so `RefPtr<Node> keep(this)`
// keeps an object alive across a callback that may drop every other reference to it. A freshly
// made object is taken over with adopt() instead, which adds none.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    explicit RefPtr(T* p) : p_(p) {
        if (p_) p_->ref();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U> RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
    template <class U> RefPtr(RefPtr<U>&& o) noexcept : p_(static_cast<T*>(o.leak())) {}
    ~RefPtr() {
        if (p_) p_->unref();
    }

    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }
    // Gives up ownership without dropping the count; used by the converting move and adopt().
    T* leak() { return std::exchange(p_, nullptr); }

    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.p_ == b.p_; }
    friend bool operator==(const RefPtr& a, const T* b) { return a.p_ == b; }
    friend bool operator==(const RefPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

private:
    template <class U> friend RefPtr<U> adopt(U* fresh);
    struct Adopting {};
    RefPtr(T* p, Adopting) : p_(p) {}

    T* p_ = nullptr;
};

// Takes over the creation reference of an object just made with `new`.
template <class T> RefPtr<T> adopt(T* fresh) {
    assert((!fresh || fresh->refCount() == 1) && "adopting an object that is already shared");
    return RefPtr<T>(fresh, typename RefPtr<T>::Adopting{});
}

template <class T, class... Args> RefPtr<T> make(Args&&... args) {
    return adopt(new T(std::forward<Args>(args)...));
}

// Non-owning pointer that reads null once its object is destroyed: for references that must not
// keep an object alive (an action's target, a listener's node, the chosen tiles).
template <class T> class WeakPtr {
public:
    WeakPtr() = default;
    WeakPtr(std::nullptr_t) {}
    explicit WeakPtr(T* p) : link_(p ? p->weakLink() : nullptr) {
        if (link_) ++link_->shares;
    }
    WeakPtr(const WeakPtr& o) : link_(o.link_) {
        if (link_) ++link_->shares;
    }
    WeakPtr(WeakPtr&& o) noexcept : link_(std::exchange(o.link_, nullptr)) {}
    ~WeakPtr() { drop(); }

    WeakPtr& operator=(WeakPtr o) noexcept {
        std::swap(link_, o.link_);
        return *this;
    }
    WeakPtr& operator=(T* p) { return *this = WeakPtr(p); }
    WeakPtr& operator=(std::nullptr_t) {
        drop();
        return *this;
    }

    T* get() const { return link_ && link_->object ? static_cast<T*>(link_->object) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { drop(); }

    friend bool operator==(const WeakPtr& a, const WeakPtr& b) { return a.get() == b.get(); }
    friend bool operator==(const WeakPtr& a, const T* b) { return a.get() == b; }
    friend bool operator==(const WeakPtr& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    void drop() {
        if (link_ && --link_->shares == 0) delete link_;
        link_ = nullptr;
    }

    WeakLink* link_ = nullptr;
};

} // namespace engine
