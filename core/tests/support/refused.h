// The refusal a domain call raises, for tests that look at what it carries.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "store/error.h"

namespace pendro::testing {

// The error `f` throws; a test that expects one fails without it.
inline CoreError refused(const std::function<void()>& f) {
  try {
    f();
  } catch (const CoreError& error) {
    return error;
  }
  ADD_FAILURE() << "no refusal";
  return CoreError(ErrorKind::internal, "none");
}

}  // namespace pendro::testing
