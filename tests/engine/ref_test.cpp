// Ownership in types: a new object starts owned and is adopted, raw pointers convert only on
// purpose, weak pointers read null once their object is gone.
#include <engine/Node.h>
#include <engine/Ref.h>

#include <gtest/gtest.h>

#include <type_traits>

using namespace engine;

namespace {

// The destructor adds to a counter that lives outside the object, so it can be read after the
// object is gone, and a second destruction would show as one too many.
struct Counted : RefCounted {
    explicit Counted(int* destroyed) : destroyed_(destroyed) {}
    ~Counted() override { ++*destroyed_; }
    int* destroyed_;
};

// A stack object: destroyed without going through its references.
struct OnStack : RefCounted {
    ~OnStack() override = default;
};

} // namespace

// Convertible asks for an implicit conversion and constructible allows an explicit one, so the
// first two checks together demand that the constructor from a raw pointer be explicit.
static_assert(!std::is_convertible_v<Counted*, RefPtr<Counted>>,
              "a raw pointer must not become owning by accident");
static_assert(std::is_constructible_v<RefPtr<Counted>, Counted*>);
static_assert(std::is_convertible_v<RefPtr<Counted>, RefPtr<RefCounted>>, "upcasts stay implicit");

TEST(Ref, ANewObjectIsOwnedOnceAndAdoptedWithoutAnExtraReference) {
    int destroyed = 0;
    Counted* raw = new Counted(&destroyed);
    EXPECT_EQ(raw->refCount(), 1) << "the creator's reference";
    {
        // Adopting takes over the reference the object was born with, so the count stays 1.
        // Building a RefPtr from the raw pointer here instead would leave that first reference
        // with no owner, and the object would never be freed.
        RefPtr<Counted> owner = adopt(raw);
        EXPECT_EQ(owner->refCount(), 1);
        RefPtr<Counted> second(raw); // a raw pointer adds a reference
        EXPECT_EQ(raw->refCount(), 2);
        // A move hands the reference over, so the count stays 2 although three pointers have been
        // declared.
        RefPtr<Counted> moved = std::move(second);
        EXPECT_EQ(raw->refCount(), 2);
    }
    EXPECT_EQ(destroyed, 1) << "the last reference frees it, once";

    RefPtr<Counted> made = make<Counted>(&destroyed);
    EXPECT_EQ(made->refCount(), 1);
    made.reset();
    EXPECT_EQ(destroyed, 2);
}

TEST(Ref, FactoriesHandOutTheOnlyReference) {
    RefPtr<Node> node = Node::create();
    EXPECT_EQ(node->refCount(), 1);
    RefPtr<TouchListener> listener = TouchListener::create();
    EXPECT_EQ(listener->refCount(), 1);
}

TEST(Ref, AWeakPointerReadsNullOnceItsObjectIsGoneAndOutlivesIt) {
    int destroyed = 0;
    RefPtr<Counted> owner = make<Counted>(&destroyed);
    WeakPtr<Counted> weak(owner.get());
    // A copy of a weak pointer follows the object by itself: it reads null below without being
    // told, and assigning to the first one doesn't disturb it.
    WeakPtr<Counted> copy = weak;
    EXPECT_EQ(weak, owner.get());
    EXPECT_EQ(owner->refCount(), 1) << "weak pointers hold no reference";
    owner.reset();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_FALSE(copy);
    weak = nullptr;
    EXPECT_EQ(copy, nullptr);
}

TEST(Ref, BackReferencesOfTheSceneGraphReadNullWhenTheirNodeIsGone) {
    RefPtr<Node> child = Node::create();
    RefPtr<TouchListener> listener = TouchListener::create();
    {
        // The parent's only owner is this block, while child and listener are also held outside.
        // Were parent() or owner() to hold a reference, the parent would survive the block in a
        // circle with them.
        RefPtr<Node> parent = Node::create();
        parent->addChild(child);
        parent->setTouchListener(listener);
        EXPECT_EQ(child->parent(), parent.get());
        EXPECT_EQ(listener->owner(), parent.get());
    }
    EXPECT_EQ(child->parent(), nullptr) << "the parent died with the child still attached";
    EXPECT_EQ(listener->owner(), nullptr);
}

TEST(RefDeathTest, DestroyingAnObjectThatIsStillReferencedIsCaughtInDebugBuilds) {
    // The object starts with its creator's reference and nobody releases it, so the count is still
    // 1 when the braces end its life. Where NDEBUG is defined, the macro just runs the statement
    // and expects no death.
    EXPECT_DEBUG_DEATH({ OnStack alive; }, "destroyed while references remain");
}
