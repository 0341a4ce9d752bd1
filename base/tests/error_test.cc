/*
 * Tests of Error: a default Error is nil, and Errorf with %w builds a chain. Is walks that chain
 * matching by node identity, or by a node's own Matches. Join merges several errors, and As finds
 * a node of a given type.
 */
#include "base/error.h"

#include <gtest/gtest.h>

#include "base/format.h"

namespace base {
namespace {

TEST(Error, NilAndMessage) {
  Error nil;
  EXPECT_FALSE(nil);
  EXPECT_EQ(nil.Message(), "");
  Error e = Error::New("boom");
  EXPECT_TRUE(e);
  EXPECT_EQ(e.Message(), "boom");
}

TEST(Error, WrapChainMatchesSentinelsByIdentity) {
  Error sentinel = Error::New("invalid number");
  Error lookalike = Error::New("invalid number");
  // %v formats the number into the message, and %w both prints the sentinel's text and links it as
  // a cause.
  Error inner = Errorf("default value %v: %w", 1.5, sentinel);
  Error outer = Errorf("build: %w", inner);
  EXPECT_EQ(outer.Message(), "build: default value 1.5: invalid number");
  EXPECT_TRUE(outer.Is(sentinel));
  EXPECT_TRUE(outer.Is(inner));
  // Same text, different node: Is compares identity, not messages.
  EXPECT_FALSE(outer.Is(lookalike));
  // Is only looks down the chain from the receiver, never up toward wrappers.
  EXPECT_FALSE(sentinel.Is(outer));
}

TEST(Error, JoinKeepsOrderAndMatchesEveryPart) {
  Error a = Error::New("a"), b = Error::New("b"), c = Error::New("c");
  // Nil parts are dropped; the remaining messages are joined by newlines in order.
  Error j = Join({a, Error(), Errorf("wrapped: %w", b)});
  EXPECT_EQ(j.Message(), "a\nwrapped: b");
  EXPECT_TRUE(j.Is(a));
  EXPECT_TRUE(j.Is(b));
  EXPECT_FALSE(j.Is(c));
  EXPECT_FALSE(Join({Error(), Error()}));
}

// Overriding Matches lets two separately made nodes count as equal when their codes agree.
struct CodeError final : ErrorNode {
  explicit CodeError(int c) : code(c) {}
  std::string Message() const override { return "code " + std::to_string(code); }
  bool Matches(const ErrorNode& t) const override {
    auto* o = dynamic_cast<const CodeError*>(&t);
    return o && o->code == code;
  }
  int code;
};

TEST(Error, AsAndCodeMatching) {
  Error a(std::make_shared<CodeError>(3));
  Error b(std::make_shared<CodeError>(3));
  Error w = Errorf("ctx: %w", a);
  // b is a different node from a, but Is succeeds through CodeError::Matches.
  EXPECT_TRUE(w.Is(b));
  ASSERT_NE(w.As<CodeError>(), nullptr);
  EXPECT_EQ(w.As<CodeError>()->code, 3);
  EXPECT_EQ(Error::New("x").As<CodeError>(), nullptr);
}

}  // namespace
}  // namespace base
