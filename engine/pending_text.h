// pending_text.h - what the route finder calls of other parts of the core.
#pragma once

// The course is cleared with the ownership helpers (engine/ownership.h).
void ClearRoute();  // no course: CourseHops 0, hop 1 cleared, CourseStep 0
