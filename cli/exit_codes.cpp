/*
 * Turns an exit code into its explanation; code 66 also gets the picture formats, in parentheses.
 */
#include "cli/exit_codes.h"

#include "vellumoire/printer/image.h"

using vellumoire::IMAGE_FORMAT_LIST;

namespace cli {

std::string exitCodeText(const ExitCode& exitCode) {
  if (exitCode.code != EXIT_BAD_PICTURE) return exitCode.text;
  return std::string(exitCode.text) + " (" + IMAGE_FORMAT_LIST + ")";
}

}  // namespace cli
