// An error that ends a user action: a number and a description.
#pragma once

#include <stdexcept>
#include <string>

namespace corvane {

class Error : public std::runtime_error {
public:
    Error(int number, const std::string& description)
        : std::runtime_error(description), number_(number) {}
    int number() const { return number_; }
    std::string description() const { return what(); }

private:
    int number_;
};

// Error numbers used across the program.
namespace err {
inline constexpr int kInvalidUseOfNull = 94;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kOverflow = 6;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kFileNotFound = 53;
inline constexpr int kInvalidProcedureCall = 5;
}  // namespace err

}  // namespace corvane
