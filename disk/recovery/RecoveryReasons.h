// The reasons a found file cannot be recovered that the program finds itself, in the words the
// end of a recovery shows them (failures of the host keep the host's reason, see Error::reason).
#pragma once

inline constexpr const char* kOutsideVolumeReason = "data lies outside the volume";
inline constexpr const char* kEncryptedReason = "the file is encrypted";
inline constexpr const char* kRecordReusedReason = "record reused since the scan";
inline constexpr const char* kScannedDriveGoneReason = "the scanned drive cannot be read any more";
