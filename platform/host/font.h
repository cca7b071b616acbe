// Font: the font object of a form or control (Name, Size, Bold, Italic,
// Underline; default member Name). The owner reads its own font object, and
// is told when the size changes (a data-bound grid sizes its rows from it).
#pragma once

#include <string>

#include "model_object.h"
#include "vorn/export/vornhost.h"

namespace vorn::host {

class Font;

class VORNHOST_INTERNAL FontOwner {
 public:
  virtual void fontChanged(Font& font) = 0;

 protected:
  ~FontOwner() = default;
};

class VORNHOST_INTERNAL Font final : public ModelObject {
 public:
  explicit Font(FontOwner* owner = nullptr) : owner_(owner) {}
  const MemberTable& table() const override;

  float size() const noexcept { return size_; }
  void setSize(float points);  // 380 unless 0 < points <= 2048
  // The owner is gone: the font lives on as a detached object.
  void detach() noexcept { owner_ = nullptr; }

  std::u16string name = u"ＭＳ Ｐゴシック";
  bool bold = false, italic = false, underline = false;

 private:
  float size_ = 9;
  FontOwner* owner_;
};

}  // namespace vorn::host
