#pragma once
// Writes the profile to the preference store as its fixed set of keys, and reads it back.
//
// Reading never fails: a missing key keeps the new profile's value, a number that does not parse
// reads as 0, and a damaged date-time or JSON text (or a damaged member of one) is logged and
// read as absent, while everything else loads as usual.
#include <memory>
#include <string>
#include <vector>

#include "profile/UserProfile.h"

namespace Korvane {

class UserProfileUtils {
  public:
    // False when the store could not write it (the values stay pending for the next save).
    static bool WriteProfileOnDevice(UserProfile& profile);
    static std::shared_ptr<UserProfile> ReadProfileFromDevice();
    // Profile keys whose stored value and its copy both failed their check at the last open.
    static std::vector<std::string> UnreadableKeys();
};

}  // namespace Korvane
