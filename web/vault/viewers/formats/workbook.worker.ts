// Converts a workbook's bytes to its HTML page, away from the window's thread.
import { answerRequests } from "./workerReply";
import { workbookHtml } from "./workbookHtml";

answerRequests<ArrayBuffer, string>(workbookHtml);
