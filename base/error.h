// Error values: a message with an optional chain of causes.
//
// An Error is either nil (no error) or a shared, immutable node. Errors are
// compared by identity: Is() walks the cause chain (and every branch of a
// joined error) looking for the very node it was given, so package sentinels
// are plain Error values made once and handed out by reference.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace base {

class Error;

// Node is the shared body of an error. Packages derive from it when an error
// needs extra fields (see As()).
class ErrorNode {
 public:
  virtual ~ErrorNode() = default;
  virtual std::string Message() const = 0;
  // Direct causes: one for a wrapped error, several for a joined error.
  virtual std::vector<Error> Causes() const;
  // Lets a code-carrying error match another node with the same code.
  virtual bool Matches(const ErrorNode& target) const { return false; }
};

class Error {
 public:
  Error() = default;
  explicit Error(std::shared_ptr<const ErrorNode> node) : node_(std::move(node)) {}

  // A new error with a fixed message and no cause.
  static Error New(std::string message);
  // A new error whose message is already formatted and whose causes are given.
  static Error WithCauses(std::string message, std::vector<Error> causes);

  explicit operator bool() const { return node_ != nullptr; }
  bool IsNil() const { return node_ == nullptr; }

  // The message; empty for a nil error.
  std::string Message() const { return node_ ? node_->Message() : std::string(); }
  std::vector<Error> Causes() const;

  // True when this error or any error in its cause tree is target (or
  // matches it by code). A nil target matches only a nil error.
  bool Is(const Error& target) const;

  // The first node in the cause tree of dynamic type T, or null.
  template <class T>
  const T* As() const {
    if (!node_) return nullptr;
    if (auto* t = dynamic_cast<const T*>(node_.get())) return t;
    for (const Error& c : Causes()) {
      if (auto* t = c.As<T>()) return t;
    }
    return nullptr;
  }

  const ErrorNode* node() const { return node_.get(); }

  // Identity comparison.
  friend bool operator==(const Error& a, const Error& b) { return a.node_ == b.node_; }

 private:
  std::shared_ptr<const ErrorNode> node_;
};

// Join returns nil when every error is nil; otherwise an error whose message
// is the non-nil messages separated by newlines and which matches each of them.
Error Join(const std::vector<Error>& errs);

}  // namespace base
