// The host profile's view of the online services.
#pragma once

class COnlineProfile {
 public:
  // Deletes the single instance, if one was made; none is made yet.
  static void Delete();
};
