// Replacing a file whole through "%s.new": links followed to the file they
// name, anything but a regular file refused, failures leaving the old file.
#include "assets/assets_paths.h"
#include "assets/tests/forged_rom_set.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The zero and the 0xFF would expose a writer or reader that treats the contents as text, and the
// length differs from that of the old bytes.
const std::vector<uint8_t> new_bytes = {'n', 'e', 'w', 0, 0xFF};
const std::vector<uint8_t> old_bytes = {'o', 'l', 'd'};

bool write_new_bytes(std::FILE* file, const void*)
{
    return std::fwrite(new_bytes.data(), 1, new_bytes.size(), file) == new_bytes.size();
}

// Leaves some bytes in the file before it reports failure, so that replace_file has a half-written
// file to get rid of.
bool fail_to_write(std::FILE* file, const void*)
{
    std::fputs("half", file);
    return false;
}

bool is_link(const std::string& path)
{
    struct stat info;
    // lstat looks at the link itself; stat would follow it and describe the file it names.
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

struct file_replacing : testing::Test {
    std::string folder;
    void SetUp() override
    {
        folder = make_test_folder("replace");
        run_shell("mkdir '" + folder + "/other'");
    }
    void TearDown() override { remove_folder(folder); }
    // The target is stored as given, and a relative one is resolved from the folder that holds the
    // link, not from the test's working folder.
    void link_to(const std::string& target, const std::string& name)
    {
        ASSERT_EQ(symlink(target.c_str(), (folder + "/" + name).c_str()), 0);
    }
    // Returns replace_file's result for a name in the test's folder. The writer gets a null
    // context, which neither of the two writers uses.
    replace_result replace(const std::string& name, file_contents_writer write = write_new_bytes)
    {
        return replace_file((folder + "/" + name).c_str(), write, nullptr);
    }
};

TEST_F(file_replacing, a_file_and_the_file_a_link_names)
{
    struct replaced_case {
        const char* what;
        const char* given;   // the name given
        const char* written; // the file that gets the new bytes
    };
    const replaced_case cases[] = {
        {"a new file", "absent", "absent"},
        {"an old file", "old", "old"},
        {"a link by its full path", "full-link", "other/target"},
        {"two relative links in a row", "relative-link", "other/target"},
        {"a link to no file yet", "dangling-link", "other/to-be"},
    };
    link_to(folder + "/other/target", "full-link");
    // This chain leads from relative-link to other/middle, whose target is taken relative to
    // other, and so ends at other/target.
    link_to("other/middle", "relative-link");
    link_to("target", "other/middle");
    link_to(folder + "/other/to-be", "dangling-link");
    for (const replaced_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share these files, so each round puts back the old bytes and removes the files
        // that must not exist yet.
        write_file(folder + "/old", old_bytes);
        write_file(folder + "/other/target", old_bytes);
        std::remove((folder + "/other/to-be").c_str());
        std::remove((folder + "/absent").c_str());
        std::string written = folder + "/" + c.written;
        // A second name of an old file keeps the old bytes: the file is
        // replaced by a rename, never rewritten in place.
        std::string second = folder + "/second";
        // A hard link cannot be made over an existing name, so the one from the round before is
        // removed first.
        std::remove(second.c_str());
        bool existed = file_exists(written);
        if (existed) {
            ASSERT_EQ(link(written.c_str(), second.c_str()), 0);
        }

        EXPECT_EQ(replace(c.given), replace_result::replaced);
        EXPECT_EQ(read_file(written), new_bytes);
        if (existed) {
            EXPECT_EQ(read_file(second), old_bytes);
        }
        // A name that was a link must still be one after its target was replaced. Where the given
        // and the written name are the same, a regular file must stand there.
        EXPECT_EQ(is_link(folder + "/" + c.given), std::string(c.given) != c.written);
        EXPECT_FALSE(file_exists(folder + "/" + c.given + ".new"));
        EXPECT_FALSE(file_exists(written + ".new"));
    }
}

// A pipe stands for a device: a fault here must not replace one of the
// machine's devices.
TEST_F(file_replacing, what_is_not_a_regular_file_is_refused_untouched)
{
    // Opening a pipe for writing waits until there is a reader, so the refusal has to come before
    // any attempt to open it.
    ASSERT_EQ(mkfifo((folder + "/pipe").c_str(), 0644), 0);
    run_shell("mkdir '" + folder + "/folder'");
    link_to("pipe", "link-to-pipe");
    // The two links name each other, so following them has to end in a failure and not go on for
    // ever.
    link_to("loop-b", "loop-a");
    link_to("loop-a", "loop-b");
    // The name alone fills the whole path size and leaves no room for the ending zero, even before
    // the folder is put in front of it.
    const std::string too_long(assets_path_size, 'p');
    struct refused_case {
        const char* given;
        replace_result result;
    };
    const refused_case cases[] = {
        {"pipe", replace_result::not_a_file},
        {"folder", replace_result::not_a_file},
        {"link-to-pipe", replace_result::not_a_file},
        {"loop-a", replace_result::not_written},
        {"no-folder/file", replace_result::not_written},
        {too_long.c_str(), replace_result::too_long},
    };
    for (const refused_case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(replace(c.given), c.result);
    }
    struct stat info;
    ASSERT_EQ(stat((folder + "/pipe").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // Refusing the pipe behind the link must leave the link in place as well.
    EXPECT_TRUE(is_link(folder + "/link-to-pipe"));
    EXPECT_FALSE(file_exists(folder + "/pipe.new"));
    EXPECT_FALSE(file_exists(folder + "/folder.new"));
}

TEST_F(file_replacing, a_failed_write_leaves_the_old_file_whole)
{
    write_file(folder + "/old", old_bytes);
    EXPECT_EQ(replace("old", fail_to_write), replace_result::not_written);
    EXPECT_EQ(read_file(folder + "/old"), old_bytes);
    // The half-written file is removed after the failure, so it cannot be mistaken for a finished
    // one or stand in the way of the next write.
    EXPECT_FALSE(file_exists(folder + "/old.new"));

    // A folder in the new file's place: nothing can be written.
    run_shell("mkdir '" + folder + "/old.new'");
    EXPECT_EQ(replace("old"), replace_result::not_written);
    EXPECT_EQ(read_file(folder + "/old"), old_bytes);
    // The name has to be free again for the link that is made below.
    run_shell("rmdir '" + folder + "/old.new'");

    // A link in the new file's place is removed, not written through.
    write_file(folder + "/other/victim", old_bytes);
    link_to(folder + "/other/victim", "old.new");
    EXPECT_EQ(replace("old"), replace_result::replaced);
    // Had the new bytes been written through the link, they would have landed in this file, which
    // has nothing to do with the one being replaced.
    EXPECT_EQ(read_file(folder + "/other/victim"), old_bytes);
    EXPECT_EQ(read_file(folder + "/old"), new_bytes);
}

} // namespace
