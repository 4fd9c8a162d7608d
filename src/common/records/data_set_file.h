// The file a data set belongs to and whether the data held differ from it:
// what the File commands of both programs read and set.
#pragma once

#include <string>
#include <utility>

namespace zore {

class DataSetFile {
  public:
    // The data differ from the files last read or written.
    bool changed_flag() const { return changed_flag_; }
    // The data set has no file of its own yet (File New, Clear data).
    bool untitled_flag() const { return untitled_flag_; }
    // The .zo1 the data set was read from or is to be written to.
    const std::string& data_set_path() const { return data_set_path_; }
    // Save can write without asking for a name first.
    bool HasFileName() const { return !untitled_flag_ && !data_set_path_.empty(); }

    void set_changed_flag(bool on) { changed_flag_ = on; }
    void set_untitled_flag(bool on) { untitled_flag_ = on; }
    void set_data_set_path(std::string path) { data_set_path_ = std::move(path); }

  protected:
    ~DataSetFile() = default;

  private:
    bool changed_flag_ = false;
    bool untitled_flag_ = false;
    std::string data_set_path_;
};

}  // namespace zore
