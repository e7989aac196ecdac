#pragma once
// The archive index wrapper: finds the target's archive indexer and the
// link-time optimisation plug-in relative to its own installation, runs
// the indexer with the plug-in and the user's arguments, and returns the
// exit status of the program.

int ruz_ranlib_main(int argc, char **argv);
