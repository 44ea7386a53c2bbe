// pending_text.h - what the route finder calls of code not built yet.
#pragma once

// Pending: the cargo and course helpers are not built yet.
void ClearRoute();  // no course: CourseHops 0, hop 1 cleared, CourseStep 0
