#include "dustbane/core/delete_question.h"

#include "platform/folder_view.h"
#include "shared/line_list.h"

namespace quorvane::dustbane {
namespace {

platform::FolderView OwnFolder(const std::filesystem::path& workingDir) {
    return {workingDir, platform::SaveStore(workingDir), {}};
}

}  // namespace

bool AsksBeforeDeleting(const std::filesystem::path& workingDir) {
    return !platform::PathExists(OwnFolder(workingDir).readPath(kNoQuestionFile));
}

void StopAskingBeforeDeleting(const std::filesystem::path& workingDir) {
    // Its text is for whoever opens it; only its being there counts.
    SaveLines(OwnFolder(workingDir).savePath(kNoQuestionFile),
              {"Start deletes without asking first. Delete this file to be asked again."});
}

}  // namespace quorvane::dustbane
