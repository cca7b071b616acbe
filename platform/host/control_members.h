// Member groups shared by the control classes, added to a class's table by
// TableBuilder<T>. T is the concrete control class (derived from Control).
#pragma once

#include "control.h"
#include "form.h"
#include "values.h"

namespace vorn::host {

// Name, Index, Parent.
template <class T>
void addIdentity(TableBuilder<T>& b) {
  b.ro(u"Name", [](T& s) { return Variant(s.name()); });
  b.ro(u"Index", [](T& s) {
    if (s.index() < 0) raiseNotArray(s.name());
    return Variant(static_cast<int16_t>(s.index()));
  });
  b.ro(u"Parent", [](T& s) {
    if (!s.form()) return Variant(Ref<Dispatch>());
    return Variant(Ref<Dispatch>(s.form()));
  });
}

template <class T>
void addTag(TableBuilder<T>& b) {
  b.rw(u"Tag", [](T& s) { return Variant(s.tag); }, [](T& s, const Variant& v) { s.tag = toText(v); }, kPersist);
}

template <class T>
void addVisible(TableBuilder<T>& b) {
  b.rw(u"Visible", [](T& s) { return Variant(s.visible()); },
       [](T& s, const Variant& v) { s.setVisible(toFlag(v)); }, kPersist);
}

template <class T>
void addEnabled(TableBuilder<T>& b) {
  b.rw(u"Enabled", [](T& s) { return Variant(s.enabled()); },
       [](T& s, const Variant& v) { s.setEnabled(toFlag(v)); }, kPersist);
}

// Left, Top, Width, Height (twips) and Move.
template <class T>
void addGeometry(TableBuilder<T>& b) {
  b.rw(u"Left", [](T& s) { return Variant(s.left()); }, [](T& s, const Variant& v) { s.setLeft(toSingle(v)); },
       kPersist);
  b.rw(u"Top", [](T& s) { return Variant(s.top()); }, [](T& s, const Variant& v) { s.setTop(toSingle(v)); },
       kPersist);
  b.rw(u"Width", [](T& s) { return Variant(s.width()); }, [](T& s, const Variant& v) { s.setWidth(toSingle(v)); },
       kPersist);
  b.rw(u"Height", [](T& s) { return Variant(s.height()); },
       [](T& s, const Variant& v) { s.setHeight(toSingle(v)); }, kPersist);
  b.method(u"Move", 1, 4, [](T& s, std::span<Variant> a) { s.move(a); });
}

// Font (the object, saved as a nested object) and the FontSize, FontName,
// FontBold shortcuts onto it.
template <class T>
void addFont(TableBuilder<T>& b) {
  b.ro(u"Font", [](T& s) { return Variant(Ref<Dispatch>(s.font())); }, kPersist);
  b.rw(u"FontSize", [](T& s) { return Variant(s.font()->size()); },
       [](T& s, const Variant& v) { s.font()->setSize(toSingle(v)); });
  b.rw(u"FontName", [](T& s) { return Variant(s.font()->name); },
       [](T& s, const Variant& v) { s.font()->put(u"Name", v); });
  b.rw(u"FontBold", [](T& s) { return Variant(s.font()->bold); },
       [](T& s, const Variant& v) { s.font()->bold = toFlag(v); });
}

// SetFocus, TabIndex, TabStop.
template <class T>
void addFocus(TableBuilder<T>& b) {
  b.method(u"SetFocus", 0, 0, [](T& s, std::span<Variant>) { s.setFocus(); });
  b.rw(u"TabIndex", [](T& s) { return Variant(s.tabIndex); },
       [](T& s, const Variant& v) {
         int16_t i = toShort(v);
         if (i < 0) raiseInvalidValue(memberDetail(s.displayName(), u"TabIndex"));
         s.tabIndex = i;
       },
       kPersist);
  b.rw(u"TabStop", [](T& s) { return Variant(s.tabStop); }, [](T& s, const Variant& v) { s.tabStop = toFlag(v); },
       kPersist);
}

template <class T>
void addRefresh(TableBuilder<T>& b) {
  b.method(u"Refresh", 0, 0, [](T& s, std::span<Variant>) { ++s.refreshCount; });
}

// A colour property stored in the int32_t member `Field` of T.
template <class T, int32_t T::*Field>
struct ColorProp {
  static void add(TableBuilder<T>& b, std::u16string_view name) {
    b.rw(name, [](T& s) { return Variant(s.*Field); }, [](T& s, const Variant& v) { s.*Field = toLong(v); },
         kPersist);
  }
};

// A Boolean property stored in the bool member `Field` of T.
template <class T, bool T::*Field>
struct FlagProp {
  static void add(TableBuilder<T>& b, std::u16string_view name, uint8_t flags = kPersist) {
    b.rw(name, [](T& s) { return Variant(s.*Field); }, [](T& s, const Variant& v) { s.*Field = toFlag(v); }, flags);
  }
};

// An Integer property in 0..Max stored in the int16_t member `Field` of T.
template <class T, int16_t T::*Field, int16_t Max>
struct ChoiceProp {
  static void add(TableBuilder<T>& b, std::u16string_view name, uint8_t flags = kPersist) {
    b.rw(name, [](T& s) { return Variant(s.*Field); },
         [](T& s, const Variant& v) {
           int16_t n = toShort(v);
           if (n < 0 || n > Max) raiseInvalidValue(s.displayName() + u" = " + numberText(n));
           s.*Field = n;
         },
         flags);
  }
};

}  // namespace vorn::host
