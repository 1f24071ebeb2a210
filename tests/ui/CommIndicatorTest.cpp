#include "ui/CommIndicator.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <string_view>

#include "tests/support/FileSizeLimit.h"
#include "tests/support/LinkHarness.h"
#include "tests/support/qt/QtTestApp.h"
#include "ui/LogFile.h"

namespace brelix {
namespace {

using Bytes = std::vector<std::uint8_t>;

class CommIndicatorTest : public ::testing::Test {
 protected:
  test::QtApp app;
  std::unique_ptr<LinkHarness> h = std::make_unique<LinkHarness>();
  QTemporaryDir dir;

  std::unique_ptr<CommIndicator> Open(const QString& folder) {
    return std::make_unique<CommIndicator>(h->link.Log, h->scheduler, h->notifier, folder);
  }
  QByteArray FileContents(const CommIndicator& w) const {
    QFile f(w.LogFilePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Log entries of plain ASCII until the text passes n characters.
  void FillLog(std::size_t n) {
    const Bytes chunk(40, 0x11);
    while (h->link.Log.CommLogText().size() <= n) h->link.ParseReceivedData(chunk);
  }
};

TEST_F(CommIndicatorTest, OpeningDeletesTheOldFileAndClosingStopsTheLog) {
  {
    QFile old(QDir(dir.path()).filePath("CommIndicator.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old log");
  }
  auto w = Open(dir.path());
  EXPECT_FALSE(QFile::exists(w->LogFilePath()));
  EXPECT_TRUE(h->link.Log.CommLogOn());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("通信指示器  双击清空显示并保存到文件"));

  h->link.ParseReceivedData(Bytes{0x01, 0x02});
  h->pump.RunFor(CommIndicator::kRefreshMs);
  EXPECT_TRUE(w->Text1()->toPlainText().contains("接收: 01,02"));

  w->close();
  EXPECT_FALSE(h->link.Log.CommLogOn());
  // The refresh timer is gone with the window: nothing due any more.
  h->link.Log.SetCommLogOn(true);
  h->link.ParseReceivedData(Bytes{0x03});
  const QString shown = w->Text1()->toPlainText();
  h->pump.RunFor(1000);
  EXPECT_EQ(w->Text1()->toPlainText(), shown);
}

TEST_F(CommIndicatorTest, PastTheLimitTheWholeLogGoesToTheFileAndTheBoxEmpties) {
  auto w = Open(dir.path());
  w->show();
  FillLog(CommIndicator::kFlushChars);
  const std::string logged = h->link.Log.CommLogText();
  h->pump.RunFor(CommIndicator::kRefreshMs);

  EXPECT_EQ(FileContents(*w), QByteArray::fromStdString(logged + "\r\n"));
  EXPECT_TRUE(w->Text1()->toPlainText().isEmpty());
  EXPECT_TRUE(h->link.Log.CommLogText().empty());

  // Below the limit nothing is filed; a double click files and empties.
  h->link.ParseReceivedData(Bytes{0xAB});
  h->pump.RunFor(CommIndicator::kRefreshMs);
  EXPECT_EQ(FileContents(*w).size(), static_cast<qsizetype>(logged.size() + 2));
  const std::string second = h->link.Log.CommLogText();
  QTest::mouseDClick(w->Text1()->viewport(), Qt::LeftButton);
  EXPECT_TRUE(h->link.Log.CommLogText().empty());
  EXPECT_EQ(FileContents(*w), QByteArray::fromStdString(logged + "\r\n" + second + "\r\n"));
  h->pump.RunFor(CommIndicator::kRefreshMs);
  EXPECT_TRUE(w->Text1()->toPlainText().isEmpty());
}

TEST_F(CommIndicatorTest, LimitCountsCharactersNotBytes) {
  auto w = Open(dir.path());
  // Chinese entries take three bytes a character: 25,000 of them are under
  // the limit in characters although far over it in bytes.
  while (h->link.Log.CommLogText().size() < 3 * 25000) h->link.Log.AddEntry("数据校验失败！");
  h->pump.RunFor(CommIndicator::kRefreshMs);
  EXPECT_FALSE(QFile::exists(w->LogFilePath()));
  EXPECT_FALSE(w->Text1()->toPlainText().isEmpty());
}

TEST_F(CommIndicatorTest, KeepAliveSwitchDecidesWhetherALoneKeepAliveIsLogged) {
  auto w = Open(dir.path());
  w->show();
  h->link.Log.SetCommLogSync(false);
  h->link.ParseReceivedData(Bytes{0xFF});
  EXPECT_EQ(h->link.Log.CommLogText(), "");
  h->link.ParseReceivedData(Bytes{0xFF, 0x05});
  EXPECT_EQ(h->link.Log.CommLogText(), "\r\n接收: FF,05");

  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  EXPECT_TRUE(h->link.Log.CommLogSync());
  h->link.Log.ClearText();
  h->link.Log.AddEntry("x");
  h->link.ParseReceivedData(Bytes{0xFF});
  EXPECT_EQ(h->link.Log.CommLogText(), "\r\nx\r\n接收: FF");
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  EXPECT_FALSE(h->link.Log.CommLogSync());
}

TEST_F(CommIndicatorTest, PasswordDigitsStayMaskedInTheFile) {
  auto w = Open(dir.path());
  w->show();
  h->Connect();
  ASSERT_TRUE(h->link.DeviceOnline);
  ASSERT_TRUE(h->model.PutDigits("987654", 0));
  ASSERT_TRUE(h->link.SendCommand(8, 1, 0));
  QTest::mouseDClick(w->Text1()->viewport(), Qt::LeftButton);
  const QByteArray file = FileContents(*w);
  const int send = file.indexOf("发送: FE,08");
  ASSERT_GE(send, 0);
  const QByteArray line = file.mid(send, file.indexOf("\r\n", send) - send);
  EXPECT_EQ(line, QByteArray("发送: FE,08,00,01,00,0D,**,**,**,**,**,**,**"));
}

// Filing appends what is new to the file it filed before: the file is
// neither read back nor written anew through a replacement.
TEST_F(CommIndicatorTest, FilingAppendsToTheSameFile) {
  auto w = Open(dir.path());
  w->show();
  h->link.Log.AddEntry("one");
  QTest::mouseDClick(w->Text1()->viewport(), Qt::LeftButton);
  struct stat first {};
  ASSERT_EQ(::stat(QFile::encodeName(w->LogFilePath()).constData(), &first), 0);
  for (const char* entry : {"two", "three"}) {
    h->link.Log.AddEntry(entry);
    QTest::mouseDClick(w->Text1()->viewport(), Qt::LeftButton);
    struct stat later {};
    ASSERT_EQ(::stat(QFile::encodeName(w->LogFilePath()).constData(), &later), 0);
    EXPECT_EQ(later.st_ino, first.st_ino) << "the file was replaced, not appended to";
  }
  EXPECT_EQ(FileContents(*w), QByteArray("\r\none\r\n\r\ntwo\r\n\r\nthree\r\n"));
  EXPECT_TRUE(h->link.Log.CommLogText().empty());
}

TEST(LogFile, AFailedAppendReportsItsError) {
  QString error;
  EXPECT_FALSE(AppendLogFile(QStringLiteral("/dev/full"), "entry", &error));
  EXPECT_TRUE(error.contains("No space left on device")) << error.toStdString();
}

using test::FileSizeLimit;

QByteArray ContentsOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A log file that already holds an earlier save.
class LogFileOnDisk : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path = QDir(dir.path()).filePath("CommIndicator.txt");
  const QByteArray earlier = "\r\nearlier entry\r\n";
  const std::string text = "\r\n发送: FE,00,00,04,00\r\n接收: FE,00,01";

  void SetUp() override {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(earlier), earlier.size());
  }
};

class LogFileCut : public LogFileOnDisk, public ::testing::WithParamInterface<int> {};

// The disk fills after `GetParam()` more bytes: inside the text, at its
// end (the line break fails), inside the line break. The file is cut back
// to what it held, the error says how much was lost, and the text filed
// again once there is room lands once, whole.
TEST_P(LogFileCut, AWriteCutShortLeavesTheFileAsItWasAndSaysHowMuchWasLost) {
  const auto total = static_cast<qsizetype>(text.size() + 2);
  const qsizetype room = GetParam() >= 0 ? GetParam() : total + GetParam();
  QString error;
  {
    FileSizeLimit limit(static_cast<rlim_t>(earlier.size() + room));
    ASSERT_TRUE(limit.Ok());
    EXPECT_FALSE(AppendLogFile(path, text, &error));
  }
  EXPECT_EQ(ContentsOf(path), earlier);
  EXPECT_FALSE(error.contains("Unknown error")) << error.toStdString();
  EXPECT_TRUE(error.contains(
      QStringLiteral("%1 of its %2 bytes could not be written").arg(total - room).arg(total)))
      << error.toStdString();
  EXPECT_TRUE(error.contains("File too large")) << error.toStdString();

  ASSERT_TRUE(AppendLogFile(path, text, &error)) << error.toStdString();
  EXPECT_EQ(ContentsOf(path), earlier + QByteArray::fromStdString(text) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(LogFile, LogFileCut, ::testing::Values(5, -2, -1), [](const auto& info) {
  return info.param == 5    ? std::string("InsideTheText")
         : info.param == -2 ? std::string("AtTheLineBreak")
                            : std::string("InsideTheLineBreak");
});

// A file that cannot be cut back after a short write: the error says that
// the file now ends in part of the text.
class FileThatCannotShrink : public QFile {
 public:
  using QFile::QFile;
  bool resize(qint64) override {
    setErrorString(QStringLiteral("Operation not permitted"));
    return false;
  }
};

TEST_F(LogFileOnDisk, ACutThatFailsIsReportedToo) {
  const auto total = static_cast<qsizetype>(text.size() + 2);
  QString error;
  FileThatCannotShrink file(path);
  {
    FileSizeLimit limit(static_cast<rlim_t>(earlier.size() + 5));
    ASSERT_TRUE(limit.Ok());
    EXPECT_FALSE(AppendLogFile(file, text, &error));
  }
  EXPECT_EQ(ContentsOf(path), earlier + QByteArray::fromStdString(text.substr(0, 5)));
  EXPECT_TRUE(
      error.contains(QStringLiteral("%1 of its %2 bytes could not be written (File too large)")
                         .arg(total - 5)
                         .arg(total)))
      << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("could not be cut back (Operation not permitted)")))
      << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("ends in part of the log"))) << error.toStdString();
}

// Text that cannot be filed stays in memory, and the box says so once.
// The log's own cap then drops its oldest lines, which never reached the
// file: that is said once too.
TEST_F(CommIndicatorTest, AFailedWriteKeepsTheLogAndTheCapsLossIsReportedOnce) {
  // The log folder is a plain file: nothing can be written below it.
  const QString blocker = QDir(dir.path()).filePath("not-a-folder");
  {
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  auto w = Open(blocker);
  w->show();
  h->link.Log.AddEntry("one");
  QTest::mouseDClick(w->Text1()->viewport(), Qt::LeftButton);
  h->link.Log.AddEntry("two");
  QTest::mouseDClick(w->Text1()->viewport(), Qt::LeftButton);
  FillLog(CommIndicator::kFlushChars);
  h->pump.RunFor(CommIndicator::kRefreshMs);
  ASSERT_EQ(h->notifier.Messages().size(), 1u);
  EXPECT_NE(h->notifier.Messages()[0].text.find("CommIndicator.txt"), std::string::npos);
  EXPECT_NE(h->link.Log.CommLogText().find("\r\none\r\ntwo\r\n"), std::string::npos);

  // Twice the cap more, a tick after every few entries.
  for (std::size_t added = 0; added < 2 * CommLog::kMaxTextBytes;) {
    for (int i = 0; i < 500; ++i) {
      h->link.Log.AddEntry("数据校验失败！");
      added += std::string_view("\r\n数据校验失败！").size();
    }
    h->pump.RunFor(CommIndicator::kRefreshMs);
  }
  const std::string& kept = h->link.Log.CommLogText();
  EXPECT_EQ(kept.find("\r\none\r\ntwo\r\n"), std::string::npos);
  EXPECT_LE(kept.size(), CommLog::kMaxTextBytes);
  ASSERT_EQ(h->notifier.Messages().size(), 2u);
  EXPECT_NE(h->notifier.Messages()[1].text.find("CommIndicator.txt"), std::string::npos);
  EXPECT_NE(h->notifier.Messages()[1].text.find("lost"), std::string::npos);
}

// A processor that floods the log between two refreshes: what the cap
// dropped before the refresh could file it is lost, and said so once.
TEST_F(CommIndicatorTest, TextTheCapDropsBeforeItIsFiledIsReportedOnce) {
  auto w = Open(dir.path());
  for (int round = 0; round < 2; ++round) {
    const std::uint64_t before = h->link.Log.DroppedBytes();
    while (h->link.Log.DroppedBytes() == before) h->link.Log.AddEntry("已进入联机！");
    h->pump.RunFor(CommIndicator::kRefreshMs);
    EXPECT_TRUE(h->link.Log.CommLogText().empty()) << "what remained went to the file";
  }
  ASSERT_EQ(h->notifier.Messages().size(), 1u);
  EXPECT_NE(h->notifier.Messages()[0].text.find("lost"), std::string::npos);
  EXPECT_GT(FileContents(*w).size(), 0);
}

// A save cut short by a full disk: the user reads how much could not be
// written and that the log is kept; the file holds nothing of the failed
// save, and the next double click files the log once, whole.
TEST_F(CommIndicatorTest, ASaveCutShortSaysWhatWasLostAndKeepsTheLog) {
  auto w = Open(dir.path());
  w->show();
  h->link.Log.AddEntry("one");
  QTest::mouseDClick(w->Text1()->viewport(), Qt::LeftButton);
  const QByteArray first = FileContents(*w);
  ASSERT_EQ(first, QByteArray("\r\none\r\n"));

  h->link.Log.AddEntry("数据校验失败！");
  h->link.Log.AddEntry("two");
  const std::string kept = h->link.Log.CommLogText();
  {
    FileSizeLimit limit(static_cast<rlim_t>(first.size() + 4));
    ASSERT_TRUE(limit.Ok());
    QTest::mouseDClick(w->Text1()->viewport(), Qt::LeftButton);
  }
  EXPECT_EQ(FileContents(*w), first);
  EXPECT_EQ(h->link.Log.CommLogText(), kept);
  ASSERT_EQ(h->notifier.Messages().size(), 1u);
  const std::string& said = h->notifier.Messages()[0].text;
  EXPECT_EQ(said.find("Unknown error"), std::string::npos) << said;
  const std::string lost = std::to_string(kept.size() + 2 - 4) + " of its " +
                           std::to_string(kept.size() + 2) + " bytes could not be written";
  EXPECT_NE(said.find(lost), std::string::npos) << said;
  EXPECT_NE(said.find("stays in memory"), std::string::npos) << said;

  QTest::mouseDClick(w->Text1()->viewport(), Qt::LeftButton);
  EXPECT_EQ(FileContents(*w), first + QByteArray::fromStdString(kept) + "\r\n");
  EXPECT_TRUE(h->link.Log.CommLogText().empty());
}

}  // namespace
}  // namespace brelix
