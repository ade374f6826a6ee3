#pragma once

// What a later start and the running copy say over the single-instance socket. Shared by
// the program and by the launcher, which speaks it without Qt: plain character constants.
namespace tavelin::handover {

/// The socket's file name in the user's runtime folder.
inline constexpr char socketName[] = "tavelin.socket";
/// Lines of a message: "show", "open <percent-encoded URL>", then "end".
inline constexpr char showLine[] = "show";
inline constexpr char openPrefix[] = "open ";
inline constexpr char endLine[] = "end";
/// The running copy's answer once it has a whole message.
inline constexpr char acknowledgement[] = "ok\n";

} // namespace tavelin::handover
