#pragma once
// The thumbnails of the stamp browser and the thread that makes them away
// from the interface, so that no picture file, however large, stalls it.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class TPixels;

struct TStampThumbnail {
  std::unique_ptr<TPixels> Picture;  // empty when the file gives no picture
  double Scale = 1.0;                // thumbnail size / picture size
};

// The thumbnail (at most Width x Height) of the file's first picture, read
// at reduced size where its format allows. Raises for a damaged file. Any
// thread, unless NeedsInterfaceThread says otherwise.
TStampThumbnail MakeStampThumbnail(const std::string& fileName, int32_t width, int32_t height);
// The files whose reading is interface work: metafiles are drawn through the
// window system's canvas, and the program's own documents are read as
// documents (their frames take the paper and sizes of the image defaults).
// The other kinds are decoded into plain pixels that nothing else shares.
bool NeedsInterfaceThread(const std::string& fileName);

// One worker thread making one thumbnail at a time. Freeing it waits for the
// thumbnail in hand.
class TStampThumbnailWorker {
 public:
  TStampThumbnailWorker(int32_t width, int32_t height);
  ~TStampThumbnailWorker();
  TStampThumbnailWorker(const TStampThumbnailWorker&) = delete;
  TStampThumbnailWorker& operator=(const TStampThumbnailWorker&) = delete;

  // A job was started and its thumbnail not yet taken.
  bool Busy() const;
  // Starts on FileName; only when not Busy. A damaged file gives an empty thumbnail.
  void Start(const std::string& fileName);
  // The finished job's file and thumbnail; false while it is in hand or when none was started.
  bool Take(std::string& fileName, TStampThumbnail& thumbnail);
  // Until the job in hand (if any) is finished.
  void Wait();

 private:
  void Run();
  const int32_t FWidth, FHeight;
  mutable std::mutex FLock;
  std::condition_variable FWake, FFinished;
  std::string FFileName;
  TStampThumbnail FResult;
  bool FHasJob = false, FIsDone = false, FIsStopping = false;
  std::thread FThread;
};
