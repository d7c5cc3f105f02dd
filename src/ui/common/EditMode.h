#pragma once

// What an edit form is opened for: a new record, the list's current record, or a new record that
// starts as a copy of the current one.
enum class EditMode { Add, Edit, Copy };
