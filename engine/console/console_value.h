// Reading the VALUE words of `set` and `expect` for the kind of value they meet.
#pragma once

#include <string>
#include <vector>

#include "engine/console/console_command.h"
#include "engine/console/console_ref.h"

namespace engine::console {

/// Turn VALUE words into a value for a field; false with the error when they do not fit.
bool to_field_value(Resolver& resolver, const FieldAccess& field, const std::vector<Word>& words,
                    Value& out, std::string& error);

/// Read VALUE words as a vector of n numbers.
bool to_numbers(const std::vector<Word>& words, size_t n, std::vector<float>& out,
                std::string& error);

/// Compare an actual value with VALUE words; false with the error when the words do not fit
/// the value's kind or the comparison does not apply to it.
bool compare(Resolver& resolver, const Val& actual, CmpOp op, const std::vector<Word>& words,
             bool& holds, std::string& error);

/// Compare two numbers with an operator (~= within tolerance).
bool compare_numbers(double actual, CmpOp op, double expected, double tolerance);

}  // namespace engine::console
