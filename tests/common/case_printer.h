#pragma once
// The printer of a parameterised test's case: its fields by name, so that a
// failure and --gtest_list_tests show "{ Name: "x", Rows: { 1, 2 } }" instead
// of the bytes of the struct, the same from run to run. A case struct's
// PrintTo, beside the struct:
//
//   void PrintTo(const MyCase& c, std::ostream* out)
//   {
//       vtltest::CasePrinter{out}("Name", c.Name)("Rows", c.Rows);
//   }

#include <gtest/gtest-printers.h>

#include <ostream>
#include <string>

namespace vtltest
{
class CasePrinter
{
public:
    explicit CasePrinter(std::ostream* out) : Out(out) { *Out << "{ "; }
    ~CasePrinter() { *Out << " }"; }
    CasePrinter(const CasePrinter&) = delete;
    CasePrinter& operator=(const CasePrinter&) = delete;

    template <typename T> CasePrinter& operator()(const char* name, const T& value)
    {
        Name(name);
        *Out << ::testing::PrintToString(value);
        return *this;
    }
    // Texts as quoted text, not as their address.
    CasePrinter& operator()(const char* name, const char* text)
    {
        Name(name);
        if (text)
            *Out << ::testing::PrintToString(std::string(text));
        else
            *Out << "NULL";
        return *this;
    }
    CasePrinter& operator()(const char* name, char* text)
    {
        return (*this)(name, const_cast<const char*>(text));
    }
    // A function the case calls: whether there is one (an address changes
    // from run to run).
    template <typename R, typename... A> CasePrinter& operator()(const char* name, R (*function)(A...))
    {
        Name(name);
        *Out << (function ? "set" : "none");
        return *this;
    }
    // A character as itself.
    CasePrinter& operator()(const char* name, char c)
    {
        Name(name);
        *Out << '\'' << c << '\'';
        return *this;
    }

private:
    void Name(const char* name)
    {
        if (!First) *Out << ", ";
        First = false;
        *Out << name << ": ";
    }
    std::ostream* Out;
    bool First = true;
};
} // namespace vtltest
