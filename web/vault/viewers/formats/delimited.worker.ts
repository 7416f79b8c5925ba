// Parses a large CSV or TSV text into the table the viewer shows, away from the window's thread.
import { tablePreview, type Delimiter } from "../delimitedText";
import { answerRequests } from "./workerReply";

answerRequests<{ text: string; delimiter: Delimiter }, ReturnType<typeof tablePreview>>(({ text, delimiter }) => tablePreview(text, delimiter));
