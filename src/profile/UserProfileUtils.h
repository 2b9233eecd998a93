#pragma once
// Writes the profile to the preference store as its fixed set of keys, and reads it back.
//
// Reading never fails: a missing key keeps the new profile's value, a number that does not parse
// reads as 0, and a damaged date-time or JSON text (or a damaged member of one) is logged and
// read as absent, while everything else loads as usual.
#include <memory>

#include "profile/UserProfile.h"

namespace Korvane {

class UserProfileUtils {
  public:
    static void WriteProfileOnDevice(UserProfile& profile);
    static std::shared_ptr<UserProfile> ReadProfileFromDevice();
};

}  // namespace Korvane
