/*
 * Checks mn::mexception and the kinds derived from it: a message plus an optional place, kept
 * through copies. The derived kinds add no data and no virtual table, so a handler for the base
 * receives any of them with the message intact. A handler for one kind lets another pass through.
 */
#include "foundation/Mexception.h"

#include <gtest/gtest.h>

#include <type_traits>

using mn::mstring;

// The one-argument form leaves where() empty. The copy must carry both the message and the place.
TEST(Mexception, MessageAndPlace)
{
    mn::mexception only("boom");
    EXPECT_EQ(only.msg(), "boom");
    EXPECT_TRUE(only.where().empty());

    mn::mexception both(mstring("Read error"), mstring("rfile::Read"));
    mn::mexception copy(both);
    EXPECT_EQ(copy.msg(), "Read error");
    EXPECT_EQ(copy.where(), "rfile::Read");

    // A default-constructed exception has an empty message and an empty place, so callers can test
    // it without a null check.
    mn::mexception none;
    EXPECT_TRUE(none.msg().empty());
    EXPECT_TRUE(none.where().empty());
}

// These compile-time checks pin the layout: a derived kind is only a new type for catch clauses.
// Adding a field or a virtual function stops the build.
TEST(Mexception, DerivedKindsAddNoField)
{
    static_assert(sizeof(mn::io_mexception) == sizeof(mn::mexception));
    static_assert(sizeof(mn::corruptfile_ex) == sizeof(mn::mexception));
    static_assert(!std::is_polymorphic_v<mn::mexception>);
}

// The object is thrown with its static type E and caught only through the base. The return inside
// the handler skips the failure below, so reaching ADD_FAILURE means nothing was thrown or the
// exception escaped the handler.
template <class E>
void ExpectCaughtAsBase(const E& thrown, const char* message)
{
    try {
        throw thrown;
    } catch (const mn::mexception& e) {
        EXPECT_EQ(e.msg(), message);
        return;
    }
    ADD_FAILURE() << "not caught as mn::mexception";
}

// The list mixes namespaces, including mn::ini::ex. A default-constructed corruptfile_ex has an
// empty message.
TEST(Mexception, BaseCatchesEveryKind)
{
    ExpectCaughtAsBase(mn::outofrange_ex("strfile_off"), "strfile_off");
    ExpectCaughtAsBase(mn::io_mexception("Write Error", "wfile::Write"), "Write Error");
    ExpectCaughtAsBase(mn::ini::ex::invalidformat(mstring("bad line")), "bad line");
    ExpectCaughtAsBase(mn::notfound_ex(mstring("Item not found ('x')")), "Item not found ('x')");
    ExpectCaughtAsBase(mn::converterror(mstring("Invalid tile string: q")), "Invalid tile string: q");
    ExpectCaughtAsBase(mn::badargs_ex("Repeated char", "Lang::SetMaps"), "Repeated char");
    ExpectCaughtAsBase(mn::corruptfile_ex(), "");
}

// The inner handler for corruptfile_ex must not match, so the io_mexception reaches the outer
// handler with its place intact. The flag proves that the outer handler ran.
TEST(Mexception, OneKindDoesNotCatchAnother)
{
    bool caughtAsIo = false;
    try {
        try {
            throw mn::io_mexception("Read error", "rfile::Read");
        } catch (const mn::corruptfile_ex&) {
            ADD_FAILURE() << "corruptfile_ex caught an io_mexception";
        }
    } catch (const mn::io_mexception& e) {
        caughtAsIo = true;
        EXPECT_EQ(e.where(), "rfile::Read");
    }
    EXPECT_TRUE(caughtAsIo);
}
