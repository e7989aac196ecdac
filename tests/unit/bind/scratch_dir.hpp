#pragma once
// A test that runs in a directory of its own, made empty before the test and
// removed after it, with the previous working directory restored.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class Scratch_Dir_Test : public ::testing::Test {
protected:
  std::filesystem::path Dir;
  std::filesystem::path Saved;
  void SetUp() override {
    const ::testing::TestInfo *Info = ::testing::UnitTest::GetInstance()->current_test_info();
    Dir = std::filesystem::path(ZORV_TEST_BINARY_DIR) /
          (std::string(Info->test_suite_name()) + "-" + Info->name());
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    Saved = std::filesystem::current_path();
    std::filesystem::current_path(Dir);
  }
  void TearDown() override {
    std::filesystem::current_path(Saved);
    std::filesystem::remove_all(Dir);
  }
};
