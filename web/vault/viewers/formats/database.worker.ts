// Converts a database's bytes to its HTML page, away from the window's thread. The WebAssembly
// engine is a packaged asset, fetched and compiled the first time a database is shown.
import initSqlJs from "sql.js";
import engineUrl from "sql.js/dist/sql-wasm-browser.wasm?url";
import { databaseHtml } from "./databaseHtml";
import { answerRequests } from "./workerReply";

answerRequests<ArrayBuffer, string>(async (bytes) => databaseHtml(await initSqlJs({ locateFile: () => engineUrl }), new Uint8Array(bytes)));
