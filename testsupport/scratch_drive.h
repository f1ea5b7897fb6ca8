// The fixture of the file-service tests of platform/: a scratch directory
// mapped as drive C:, the working directory at C:\BBS, the full-disk count
// started afresh.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "platform/dos_files.h"
#include "platform/dos_open.h"
#include "platform/host.h"
#include "platform/test_hooks.h"
#include "testsupport/scratch.h"

// A scratch directory mapped as drive C:, with the working directory at
// C:\BBS.
class ScratchDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    makeDirectories(scratch.file("BBS"));
    HostSetup setup;
    setup.drives = {{'C', scratch.path()}};
    configureHost(setup);
    resetDiskFullCounter();
    cwd = std::make_unique<WorkingDirectory>(scratch.file("BBS"));
  }
  void TearDown() override {
    cwd.reset();
    configureHost(HostSetup{});
  }

  int writeFile(std::string_view dosPath, std::string_view text) {
    DosFile file;
    if (DosResult created = dosCreate(file, dosPath); !created.ok()) return created.error;
    size_t written = 0;
    DosResult wrote = dosWrite(file, text.data(), text.size(), written);
    EXPECT_TRUE(dosClose(file).ok());
    return wrote.error;
  }

  ScratchDir scratch;
  std::unique_ptr<WorkingDirectory> cwd;
};

// The host as set up, changed by one step in the middle of a test.
inline void changeHost(void (*change)(HostSetup&)) {
  HostSetup setup = hostSetup();
  change(setup);
  configureHost(setup);
}
