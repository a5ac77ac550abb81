/*
 * Wraps the native NT file calls so that entries are opened, described and listed through handles.
 * A name ListFolder reports can go to OpenIn with the same folder, and the handle that returns to
 * Describe. Failures come back as Win32 codes in error, which success leaves untouched. Closing
 * the handles stays with the caller.
 */
#include "dustbane/core/folder_handles_win.h"

#include <memory>

// The directory query on a handle is ntdll's own; neither SDK declares it in
// its user-mode headers.
extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE FileHandle, HANDLE Event,
                                               PIO_APC_ROUTINE ApcRoutine, PVOID ApcContext,
                                               PIO_STATUS_BLOCK IoStatusBlock,
                                               PVOID FileInformation, ULONG Length,
                                               FILE_INFORMATION_CLASS FileInformationClass,
                                               BOOLEAN ReturnSingleEntry, PUNICODE_STRING FileName,
                                               BOOLEAN RestartScan);

namespace quorvane::dustbane::folder_handles {

namespace {

// FILE_DIRECTORY_INFORMATION, which only MinGW's headers define: attributes
// and size come with each name, so no entry is opened to be described.
struct DirectoryInformation {
    ULONG NextEntryOffset;
    ULONG FileIndex;
    LARGE_INTEGER CreationTime;
    LARGE_INTEGER LastAccessTime;
    LARGE_INTEGER LastWriteTime;
    LARGE_INTEGER ChangeTime;
    LARGE_INTEGER EndOfFile;
    LARGE_INTEGER AllocationSize;
    ULONG FileAttributes;
    ULONG FileNameLength;  // in bytes
    // Only the first character of the name: the rest runs on past the struct with no terminator,
    // so FileNameLength alone bounds it.
    WCHAR FileName[1];
};

struct InternalInformation {
    LARGE_INTEGER IndexNumber;
};

struct AttributeTagInformation {
    ULONG FileAttributes;
    ULONG ReparseTag;
};

constexpr auto kInternalInformation = static_cast<FILE_INFORMATION_CLASS>(6);
constexpr auto kAttributeTagInformation = static_cast<FILE_INFORMATION_CLASS>(35);
constexpr auto kDirectoryInformation = static_cast<FILE_INFORMATION_CLASS>(1);
constexpr NTSTATUS kNoMoreFiles = static_cast<NTSTATUS>(0x80000006);
constexpr NTSTATUS kNoSuchFile = static_cast<NTSTATUS>(0xC000000F);

// As much as one large fetch of the system's own search takes.
constexpr ULONG kBatchBytes = 64 * 1024;

}  // namespace

HANDLE OpenIn(HANDLE folder, std::wstring_view name, ACCESS_MASK access, ULONG share, ULONG options,
              DWORD& error) {
    UNICODE_STRING text;
    // Counted in bytes, without a terminator: a five-character name gives 10. The USHORT has room
    // for names of up to 32,767 characters.
    text.Buffer = const_cast<PWSTR>(name.data());
    text.Length = static_cast<USHORT>(name.size() * sizeof(WCHAR));
    text.MaximumLength = text.Length;
    OBJECT_ATTRIBUTES attributes;
    // The name as the folder listed it, so no case folding: in a folder that
    // tells case apart it names that one entry.
    InitializeObjectAttributes(&attributes, &text, 0, folder, nullptr);
    IO_STATUS_BLOCK io{};
    HANDLE handle = nullptr;
    // The synchronous option needs SYNCHRONIZE access; with it a query on this handle has finished
    // when it returns, so its buffer can be read at once.
    const NTSTATUS status =
        NtOpenFile(&handle, access | SYNCHRONIZE, &attributes, &io, share,
                   options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT);
    if (!NT_SUCCESS(status)) {
        error = RtlNtStatusToDosError(status);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

bool Describe(HANDLE handle, DWORD& attributes, std::uint64_t& index, DWORD& error) {
    IO_STATUS_BLOCK io{};
    AttributeTagInformation tag{};
    NTSTATUS status =
        NtQueryInformationFile(handle, &io, &tag, sizeof tag, kAttributeTagInformation);
    InternalInformation internal{};
    // The second query runs only if the first succeeded, so status keeps the first failure, and
    // the outputs change only after both.
    if (NT_SUCCESS(status)) {
        status =
            NtQueryInformationFile(handle, &io, &internal, sizeof internal, kInternalInformation);
    }
    if (!NT_SUCCESS(status)) {
        error = RtlNtStatusToDosError(status);
        return false;
    }
    attributes = tag.FileAttributes;
    index = static_cast<std::uint64_t>(internal.IndexNumber.QuadPart);
    return true;
}

bool ListFolder(HANDLE folder, const std::function<void(const ListedEntry&)>& each, DWORD& error) {
    // Allocated as 64-bit words because the records hold 64-bit fields and must be aligned for
    // them.
    const auto buffer = std::make_unique<std::uint64_t[]>(kBatchBytes / sizeof(std::uint64_t));
    const auto* const bytes = reinterpret_cast<const unsigned char*>(buffer.get());
    // Only the first query restarts the scan, so a handle listed before begins again; restarting
    // every time would fetch the first batch forever.
    for (BOOLEAN restart = TRUE;; restart = FALSE) {
        IO_STATUS_BLOCK io{};
        const NTSTATUS status =
            NtQueryDirectoryFile(folder, nullptr, nullptr, nullptr, &io, buffer.get(), kBatchBytes,
                                 kDirectoryInformation, FALSE, nullptr, restart);
        // Both codes fail NT_SUCCESS, so the normal end must be told apart before that test.
        if (status == kNoMoreFiles || status == kNoSuchFile) {
            return true;
        }
        if (!NT_SUCCESS(status)) {
            error = RtlNtStatusToDosError(status);
            return false;
        }
        for (ULONG offset = 0;;) {
            const auto& info = *reinterpret_cast<const DirectoryInformation*>(bytes + offset);
            // The name points into the buffer, which the next query overwrites, so the callback
            // must copy what it wants to keep.
            each({std::wstring_view(info.FileName, info.FileNameLength / sizeof(WCHAR)),
                  info.FileAttributes, static_cast<std::uint64_t>(info.EndOfFile.QuadPart)});
            if (info.NextEntryOffset == 0) {
                break;
            }
            // Offsets count from the current record: steps of 96 and then 104 lead to bytes 96 and
            // 200.
            offset += info.NextEntryOffset;
        }
    }
}

}  // namespace quorvane::dustbane::folder_handles
