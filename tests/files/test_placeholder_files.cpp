// Removed once the folder has tests of its own.
