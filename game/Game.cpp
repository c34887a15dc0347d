// The game's components register themselves from their own files.
