#pragma once
// What an action wrote to standard error (the trace's warnings go there when
// no console sink is installed).

#include <gtest/gtest.h>

#include <string>

namespace vtltest
{

template <class F> std::string captureStderr(F action)
{
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

} // namespace vtltest
