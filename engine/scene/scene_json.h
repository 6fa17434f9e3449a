// The JSON of scene and prefab files, read into one block of memory per file: values are plain
// nodes that point into it (strings without escapes point into the file's own text). Objects
// keep their keys in sorted order, the last of a repeated key winning. Internal to the scene
// loader, which reads many files once and then only looks values up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::scene {

struct JsonMember;

/// One value of a parsed file; it lives as long as the JsonDoc that holds it.
class Json {
 public:
  enum class value_t : uint8_t {
    null,
    boolean,
    number_integer,   // a whole number written with a minus sign
    number_unsigned,  // a whole number without one
    number_float,
    string,
    array,
    object
  };

  value_t type() const { return t_; }
  bool is_null() const { return t_ == value_t::null; }
  bool is_boolean() const { return t_ == value_t::boolean; }
  bool is_number() const {
    return t_ == value_t::number_integer || t_ == value_t::number_unsigned ||
           t_ == value_t::number_float;
  }
  /// A whole number, signed or not.
  bool is_number_integer() const {
    return t_ == value_t::number_integer || t_ == value_t::number_unsigned;
  }
  bool is_number_unsigned() const { return t_ == value_t::number_unsigned; }
  bool is_number_float() const { return t_ == value_t::number_float; }
  bool is_string() const { return t_ == value_t::string; }
  bool is_array() const { return t_ == value_t::array; }
  bool is_object() const { return t_ == value_t::object; }

  /// Items of an array, members of an object, 0 for anything else.
  size_t size() const { return is_array() || is_object() ? n_ : 0; }
  /// Item i of an array (a null value when out of range or not an array).
  const Json& operator[](size_t i) const {
    return t_ == value_t::array && i < n_ ? items_[i] : null_value();
  }
  /// The member of an object with that key (a null value when there is none).
  const Json& operator[](std::string_view key) const;
  const Json& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
  bool contains(std::string_view key) const;

  /// Walks the items of an array or the members of an object (key() for those).
  class iterator {
   public:
    const Json& operator*() const;
    const Json* operator->() const { return &**this; }
    std::string_view key() const;
    iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const iterator& o) const { return i_ == o.i_ && v_ == o.v_; }
    bool operator!=(const iterator& o) const { return !(*this == o); }

   private:
    friend class Json;
    iterator(const Json* v, size_t i) : v_(v), i_(i) {}
    const Json* v_;
    size_t i_;
  };
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, size()); }
  iterator find(std::string_view key) const;

  bool boolean() const { return t_ == value_t::boolean && b_; }
  /// The text of a string (empty for anything else).
  std::string_view str() const {
    return t_ == value_t::string ? std::string_view(s_, n_) : std::string_view();
  }
  int64_t as_int64() const;
  uint64_t as_uint64() const;
  double as_double() const {
    return t_ == value_t::number_float      ? d_
           : t_ == value_t::number_integer  ? static_cast<double>(i_)
           : t_ == value_t::number_unsigned ? static_cast<double>(u_)
                                            : 0.0;
  }
  /// Conversions in the form the loader uses them: get<std::string>(), get<bool>(), ...
  template <class T>
  T get() const;

  /// The value as JSON text (for messages).
  std::string dump() const;

 private:
  static const Json& null_value();
  friend class JsonDoc;
  friend struct JsonBuilder;
  value_t t_ = value_t::null;
  uint32_t n_ = 0;  // items, members or bytes of a string
  union {
    bool b_;
    int64_t i_;
    uint64_t u_ = 0;
    double d_;
    const char* s_;
    const Json* items_;
    const JsonMember* members_;
  };
};

struct JsonMember {
  std::string_view key;
  Json value;
};

inline const Json& Json::iterator::operator*() const {
  return v_->t_ == value_t::object ? v_->members_[i_].value : v_->items_[i_];
}

inline std::string_view Json::iterator::key() const {
  return v_->t_ == value_t::object ? v_->members_[i_].key : std::string_view();
}

template <>
inline std::string Json::get<std::string>() const {
  return std::string(str());
}
template <>
inline bool Json::get<bool>() const {
  return boolean();
}
template <>
inline double Json::get<double>() const {
  return as_double();
}
template <>
inline int64_t Json::get<int64_t>() const {
  return as_int64();
}
template <>
inline uint64_t Json::get<uint64_t>() const {
  return as_uint64();
}

/// One parsed file: its text and every value in it.
class JsonDoc {
 public:
  /// Parse text (comments allowed). Null with "FILE:LINE:COL: malformed JSON: ..." in err when
  /// it is not JSON; file names the text in the message.
  static std::shared_ptr<const JsonDoc> parse(std::string text, const std::string& file,
                                              std::string& err);
  const Json& root() const { return root_; }
  /// The text it was parsed from.
  const std::string& text() const { return text_; }
  ~JsonDoc();
  JsonDoc(const JsonDoc&) = delete;
  JsonDoc& operator=(const JsonDoc&) = delete;

 private:
  friend struct JsonBuilder;
  JsonDoc() = default;
  // Room in the current block, else in a new one.
  void* allocate(size_t bytes) {
    bytes = (bytes + 7) & ~static_cast<size_t>(7);
    if (bytes > left_) return allocate_block(bytes);
    void* p = free_;
    free_ += bytes;
    left_ -= bytes;
    return p;
  }
  void* allocate_block(size_t bytes);

  std::string text_;
  Json root_;
  std::vector<char*> blocks_;
  char* free_ = nullptr;
  size_t left_ = 0;
};

/// A string as JSON text ("a\"b" for a"b).
std::string json_quote(std::string_view s);

}  // namespace engine::scene
