// The file system as the append channel uses it. (Filled in with the append channel.)
#pragma once

class FileSystem {
public:
    virtual ~FileSystem() = default;
};
