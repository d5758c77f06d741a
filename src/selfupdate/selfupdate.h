#pragma once
// selfupdate/selfupdate.h: the launcher's own update. `Updater` (the record
// the launcher state keeps, under the state lock) starts the check and the
// download threads and takes their results in at the next snapshot;
// `apply_update` puts a downloaded update in place and starts it; `arms.h`
// holds the dispatcher's five update actions.

#include "selfupdate/apply.h"
#include "selfupdate/records.h"
#include "selfupdate/updater.h"
#include "selfupdate/workers.h"
