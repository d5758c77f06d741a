// A module that loads but lacks the window entry (an older or foreign file of
// the right name).
extern "C" __attribute__((visibility("default"))) int some_other_entry() { return 0; }
