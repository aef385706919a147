/*
 * Gives code that prints the version a single compile-time text constant.
 */
#pragma once
namespace cli {
constexpr const char* PROGRAM_VERSION = "1.0.0";
}
