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

// The program's error numbers (the database layer has its own, in dao.h).
namespace err {
inline constexpr int kInvalidProcedureCall = 5;  // also a bad argument (a negative length, a bad level)
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;  // also a result that does not fit its buffer
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kBadFileName = 52;  // also an archive entry that would leave its folder
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIo = 57;
inline constexpr int kFileExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
inline constexpr int kObjectNotSet = 91;
inline constexpr int kInvalidUseOfNull = 94;
inline constexpr int kInvalidFileFormat = 321;  // damaged compressed data, no zip archive
inline constexpr int kDuplicateKey = 457;  // a key already in a collection
}  // namespace err

}  // namespace corvane
