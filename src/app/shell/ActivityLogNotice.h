#pragma once
// What the activity log has to tell the supervisor, in a box: that it cannot be written (once
// a run; the work goes on), or that a damaged or foreign log was set aside and a new one
// started beside it.
namespace qvoj {

class ActivityLog;
class Prompts;

// Every notice `log` gives from now on is shown through `prompts`.
void showActivityLogNotices(ActivityLog& log, Prompts& prompts);

} // namespace qvoj
