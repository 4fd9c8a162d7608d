#include "common/files/set_reading.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <thread>

namespace zore {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPollInterval = std::chrono::milliseconds(10);

bool NameExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const FileDescriptor& file) {
    struct stat st;
    return ::fstat(file.get(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

SetReading::SetReading(const std::string& path)
    : path_(path), record_path_(SaveRecordPath(path)), deadline_(Clock::now() + SaveWait()) {
    for (;;) {
        FileDescriptor file;
        StreamError why;
        std::error_code error = OpenSaveRecord(record_path_, O_RDONLY, file, why);
        Look look = Look::kDone;
        if (error == std::errc::no_such_file_or_directory)
            look = LockFirstFile();
        else if (error)
            Fail(why);
        else
            look = LookAtRecord(file);
        if (look == Look::kDone) return;
    }
}

void SetReading::Fail(StreamError error, const std::string& path) {
    fault_ = {path.empty() ? record_path_ : path, error};
}

// No save is recorded: the .zo1 is held, which a save locks before its first
// rename. A record that appeared meanwhile, or a .zo1 replaced meanwhile,
// sends the reader round again.
SetReading::Look SetReading::LockFirstFile(bool record_stays) {
    FileDescriptor first;
    if (OpenFile(path_, O_RDONLY | O_NONBLOCK, first) || !IsRegularFile(first))
        return Look::kDone;  // nothing a save would lock: the load says what is wrong
    if (!LockUntil(first, F_RDLCK, deadline_)) {
        Fail({StreamStatus::kSaveInProgress, 0, std::nullopt});
        return Look::kDone;
    }
    if ((!record_stays && NameExists(record_path_)) || !StillNamed(first, path_))
        return Look::kAgain;
    first_ = std::move(first);
    return Look::kDone;
}

SetReading::Look SetReading::LookAtRecord(const FileDescriptor& file) {
    RecordFault why;
    std::optional<SaveRecord> record = ReadSaveRecord(file, record_path_, &why);
    if (!record) {
        Fail(why.error, why.path);
        return Look::kDone;
    }
    const StreamError live{StreamStatus::kSaveInProgress, static_cast<int>(record->pid),
                           std::nullopt};
    switch (OwnerOf(*record)) {
        case RecordOwner::kOtherHost:
            Fail({StreamStatus::kSaveOnOtherHost, 0, std::nullopt});
            return Look::kDone;
        case RecordOwner::kLive:
            // While a live save is still writing its temporary files, the set
            // is the old one; holding the record keeps it so.
            if (record->phase == SavePhase::kWriting) break;
            if (Clock::now() >= deadline_) {
                Fail(live);
                return Look::kDone;
            }
            std::this_thread::sleep_for(kPollInterval);
            return Look::kAgain;
        case RecordOwner::kDead:
            if (!DirectoryWritable(record_path_)) break;
            RecordState state = SettleRecord(record_path_, deadline_);
            if (state.kind == RecordState::kNone) return Look::kAgain;
            // The new set is whole; only its history waits for the lines,
            // which the record keeps for the next reader.
            if (state.kind == RecordState::kLinesPending) return LockFirstFile(true);
            if (state.kind == RecordState::kLive && Clock::now() < deadline_) {
                std::this_thread::sleep_for(kPollInterval);
                return Look::kAgain;
            }
            Fail(state.error, state.path);
            return Look::kDone;
    }
    if (!LockUntil(file, F_RDLCK, deadline_)) {
        Fail(live);
        return Look::kDone;
    }
    // Held now: read it again, as the save may have moved on meanwhile.
    if (!StillNamed(file, record_path_)) return Look::kAgain;
    record = ReadSaveRecord(file, record_path_);
    if (!record) return Look::kAgain;
    const RecordOwner owner = OwnerOf(*record);
    if (owner == RecordOwner::kLive && record->phase != SavePhase::kWriting) return Look::kAgain;
    if (owner == RecordOwner::kDead) unrepaired_ = std::move(record);
    record_ = FileDescriptor(::dup(file.get()));
    return Look::kDone;
}

std::string SetReading::PathToRead(const std::string& target) const {
    return unrepaired_ ? OldFileOf(*unrepaired_, target) : target;
}

LoadReport NotRead(const SetReading& reading) {
    LoadReport report;
    report.files = {reading.fault()};
    report.not_read = true;
    return report;
}

}  // namespace zore
