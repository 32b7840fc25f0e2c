#pragma once
// The platform's on-screen keyboard. One is open at a time: opening another
// takes the focus from the first. The platform (or a test) types into it and
// closes it through InputSystem.
#include <memory>
#include <string>

namespace engine {

class InputSystem;

class TouchScreenKeyboard : public std::enable_shared_from_this<TouchScreenKeyboard> {
 public:
  enum class Status { Visible, Done, Canceled, LostFocus };
  enum class Type { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, EmailAddress };

  // Opens the keyboard of the current world with `text` already typed.
  static std::shared_ptr<TouchScreenKeyboard> Open(std::string text, Type type = Type::Default,
                                                   bool autocorrection = true, bool multiline = false,
                                                   bool secure = false, std::string placeholder = {});
  static bool visible();
  static bool isSupported();

  std::string text;
  int characterLimit = 0;  // UTF-16 units, 0 = none

  Status status() const { return status_; }
  bool done() const { return status_ == Status::Done; }
  bool wasCanceled() const { return status_ == Status::Canceled; }
  bool active() const { return status_ == Status::Visible; }
  // Closing by code counts as losing the focus.
  void set_active(bool on);
  Type type() const { return type_; }
  bool multiline() const { return multiline_; }
  bool secure() const { return secure_; }
  const std::string& placeholder() const { return placeholder_; }

  TouchScreenKeyboard(std::string text, Type type, bool multiline, bool secure, std::string placeholder)
      : text(std::move(text)), type_(type), multiline_(multiline), secure_(secure),
        placeholder_(std::move(placeholder)) {}

 private:
  friend class InputSystem;
  Status status_ = Status::Visible;
  Type type_;
  bool multiline_;
  bool secure_;
  std::string placeholder_;
};

}  // namespace engine
